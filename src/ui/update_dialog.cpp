#include "ui/update_dialog.h"

#include "ui/emoji.h"
#include "ui/stil.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace zw {

namespace {

// A push button whose label starts with an emoji: the emoji is drawn as a
// colour picture of the letters' height, as in the views' menu. text() stays
// the full label.
class EmojiKnopf : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void initStyleOption(QStyleOptionButton* option) const override {
        QPushButton::initStyleOption(option);
        emoji_als_bild(*option, font(), text());
    }
};

QLabel* _label(QWidget* eltern, const char* name, const QString& text) {
    auto* label = new QLabel(text, eltern);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // the server's texts are never markup
    return label;
}

QPushButton* _knopf(QWidget* eltern, const char* name, const QString& text) {
    auto* knopf = new EmojiKnopf(text, eltern);
    knopf->setObjectName(QLatin1String(name));
    knopf->setAutoDefault(false);
    return knopf;
}

} // namespace

UpdateDialog::UpdateDialog(QWidget* root, const UpdateAngebot& angebot)
    : QWidget(root, Qt::Window | Qt::Dialog), m_download_url(angebot.download_url) {
    setObjectName(QStringLiteral("UpdateDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("🆕 Update verfügbar"));
    setWindowModality(Qt::ApplicationModal);
    _style();

    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* rahmen = new QFrame(this);
    rahmen->setObjectName(QStringLiteral("rahmen"));
    aussen->addWidget(rahmen);

    auto* spalte = new QVBoxLayout(rahmen);
    spalte->setContentsMargins(16, 16, 16, 16);
    spalte->setSpacing(0);

    auto* titel = _label(rahmen, "lbl_titel", QStringLiteral("Neue Version verfügbar:"));
    setze_schrift(titel, 12, true);
    spalte->addWidget(titel, 0, Qt::AlignLeft);

    auto* version =
        _label(rahmen, "lbl_version", QStringLiteral("Version %1").arg(angebot.neue_version));
    setze_schrift(version, 11, false);
    spalte->addWidget(version, 0, Qt::AlignLeft);
    spalte->addSpacing(8);

    auto* hinweis = _label(rahmen, "lbl_hinweis", angebot.hinweis);
    hinweis->setWordWrap(true);
    hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hinweis->setFixedWidth(UMBRUCH);
    spalte->addWidget(hinweis, 0, Qt::AlignLeft);
    spalte->addSpacing(16 + 4);

    auto* frage = _label(rahmen, "lbl_frage",
                         QStringLiteral("Möchtest du die neue Version jetzt herunterladen?"));
    setze_schrift(frage, 10, false);
    spalte->addWidget(frage, 0, Qt::AlignLeft);
    spalte->addSpacing(16 + 8);

    // The first button at the left, the last at the right edge, the middle one
    // with even gaps to both, at least 8 pixels each.
    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(0);
    const auto luecke = [knoepfe] {
        knoepfe->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::MinimumExpanding));
        knoepfe->setStretch(knoepfe->count() - 1, 1);
    };
    auto* herunterladen =
        _knopf(rahmen, "btn_herunterladen", QStringLiteral("⬇️  Jetzt herunterladen"));
    auto* spaeter = _knopf(rahmen, "btn_spaeter", QStringLiteral("🔁  Später erinnern"));
    auto* schliessen = _knopf(rahmen, "btn_schliessen", QStringLiteral("❌  Schließen"));
    knoepfe->addWidget(herunterladen);
    luecke();
    knoepfe->addWidget(spaeter);
    luecke();
    knoepfe->addWidget(schliessen);
    spalte->addLayout(knoepfe);
    spalte->addStretch(1); // the free height stays below the buttons

    // 420 by 280, not resizable. With the common button style the three
    // buttons and their two gaps of 8 need more than the 388 pixels inside
    // the padding with many fonts; the window then grows just wide enough
    // that no button is cut off.
    ensurePolished();
    const int rand = 2 * 16;
    setFixedSize(qMax(BREITE, knoepfe->sizeHint().width() + rand), HOEHE);
    connect(herunterladen, &QPushButton::clicked, this, &UpdateDialog::open_download);
    connect(spaeter, &QPushButton::clicked, this, &QWidget::close);
    connect(schliessen, &QPushButton::clicked, this, &QWidget::close);

    show();
}

void UpdateDialog::open_download() {
    const QString url = m_download_url; // close() may delete this
    close();
    if (ist_download_url(url))
        QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

UpdatePruefung::UpdatePruefung(QWidget* root, UpdateZiel ziel)
    : QObject(root), m_root(root), m_abfrage(new UpdateAbfrage(std::move(ziel), this)) {
    connect(m_abfrage, &UpdateAbfrage::beendet, this, &UpdatePruefung::_zeige);
}

void UpdatePruefung::_zeige(const std::optional<UpdateAngebot>& angebot) {
    QWidget* dialog = nullptr;
    const bool offen = !m_root || m_root->isVisible(); // a closed main window gets no dialog
    if (angebot && offen) {
        try {
            dialog = new UpdateDialog(m_root, *angebot);
        } catch (const std::exception&) {
            dialog = nullptr; // silent, like every failure of the check
        }
    }
    Q_EMIT beendet(dialog);
    deleteLater();
}

namespace {

QPointer<UpdatePruefung>& _laufende_pruefung() {
    static QPointer<UpdatePruefung> pruefung;
    return pruefung;
}

} // namespace

void pruefe_update(QWidget* root) {
    if (_laufende_pruefung() || (root && !root->isVisible()))
        return; // one check at a time; a closed main window asks nothing
    auto* pruefung = new UpdatePruefung(root, update_ziel());
    _laufende_pruefung() = pruefung;
    pruefung->starte();
}

} // namespace zw
