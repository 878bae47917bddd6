#pragma once

// Reading the program's PDF documents back as their readers would: with
// poppler's tools (pdftotext, pdfinfo, pdffonts, pdftoppm), from a file or
// from the bytes. A tool that fails gives a text in angle brackets naming
// it, which no check expects (an image: nothing).

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zw::test {

// PDF bytes in a temporary file, for a tool that reads files.
class PdfDatei {
public:
    explicit PdfDatei(const QByteArray& pdf) {
        QFile f(pfad());
        m_geschrieben = m_ordner.isValid() && f.open(QIODevice::WriteOnly) &&
                        f.write(pdf) == pdf.size() && f.flush();
    }
    bool geschrieben() const { return m_geschrieben; }
    QString pfad() const { return m_ordner.filePath(QStringLiteral("t.pdf")); }

private:
    QTemporaryDir m_ordner;
    bool m_geschrieben = false;
};

// Runs the poppler tool `programm`; true with its standard output in
// `ausgabe` when it ended well, else false with a text naming the failure.
inline bool poppler(const QString& programm, const QStringList& argumente, QByteArray& ausgabe) {
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ausgabe = QStringLiteral("<%1 fehlgeschlagen: %2>")
                      .arg(programm, QString::fromUtf8(p.readAllStandardError()))
                      .toUtf8();
        return false;
    }
    ausgabe = p.readAllStandardOutput();
    return true;
}

// The standard output of the poppler tool as text, or the text naming its failure.
inline QString poppler_text(const QString& programm, const QStringList& argumente) {
    QByteArray ausgabe;
    poppler(programm, argumente, ausgabe);
    return QString::fromUtf8(ausgabe);
}

// The options that limit a tool to page `seite` (none for 0: every page).
inline QStringList nur_seite(int seite) {
    if (seite <= 0)
        return {};
    return {QStringLiteral("-f"), QString::number(seite), QStringLiteral("-l"),
            QString::number(seite)};
}

// The text of the PDF file `datei` (`seite` > 0: that page only); with
// `layout`, lines as they stand on the page.
inline QString pdf_text_der_datei(const QString& datei, int seite = 0, bool layout = true) {
    QStringList argumente = nur_seite(seite);
    if (layout)
        argumente.prepend(QStringLiteral("-layout"));
    return poppler_text(QStringLiteral("pdftotext"), argumente << datei << QStringLiteral("-"));
}

// The text of the PDF bytes, as pdf_text_der_datei.
inline QString pdf_text(const QByteArray& pdf, int seite = 0, bool layout = true) {
    const PdfDatei datei(pdf);
    if (!datei.geschrieben())
        return QStringLiteral("<nicht geschrieben>");
    return pdf_text_der_datei(datei.pfad(), seite, layout);
}

// What pdfinfo says about the PDF bytes (page count, page size, ...).
inline QString pdf_info(const QByteArray& pdf) {
    const PdfDatei datei(pdf);
    if (!datei.geschrieben())
        return QStringLiteral("<nicht geschrieben>");
    return poppler_text(QStringLiteral("pdfinfo"), {datei.pfad()});
}

// The number of pages of the PDF bytes, -1 when pdfinfo can't tell.
inline int pdf_seiten(const QByteArray& pdf) {
    const auto treffer =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdf_info(pdf));
    return treffer.hasMatch() ? treffer.captured(1).toInt() : -1;
}

// pdffonts' table of the fonts in the PDF file `datei`: two heading lines,
// then one line a font (name, type, encoding, embedded, subset, unicode, id).
inline QString pdf_schriften_der_datei(const QString& datei) {
    return poppler_text(QStringLiteral("pdffonts"), {datei});
}

// pdffonts' table for the PDF bytes, as pdf_schriften_der_datei.
inline QString pdf_schriften(const QByteArray& pdf) {
    const PdfDatei datei(pdf);
    if (!datei.geschrieben())
        return QStringLiteral("<nicht geschrieben>");
    return pdf_schriften_der_datei(datei.pfad());
}

// Whether pdffonts' table names at least one font and every font in it is
// embedded (its column "emb" says "yes"). The columns are found by the
// dashes under the heading, as font types have spaces ("CID TrueType").
inline bool schriften_eingebettet(const QString& tabelle) {
    const QStringList zeilen = tabelle.split(u'\n', Qt::SkipEmptyParts);
    if (zeilen.size() < 3 || !zeilen[1].startsWith(u'-'))
        return false;
    // Start and length of the fourth run of dashes: "emb".
    qsizetype anfang = -1, laenge = 0;
    int spalte = 0;
    for (qsizetype i = 0; i < zeilen[1].size() && laenge == 0; ++i) {
        if (zeilen[1][i] != u'-' || (i > 0 && zeilen[1][i - 1] == u'-'))
            continue;
        if (++spalte == 4) {
            anfang = i;
            laenge = 1;
            while (anfang + laenge < zeilen[1].size() && zeilen[1][anfang + laenge] == u'-')
                ++laenge;
        }
    }
    if (anfang < 0)
        return false;
    for (qsizetype z = 2; z < zeilen.size(); ++z)
        if (zeilen[z].mid(anfang, laenge).trimmed() != QLatin1String("yes"))
            return false;
    return true;
}

// Page `seite` of the PDF bytes rendered as a greyscale image (PGM) at
// `dpi`; empty when it could not be rendered.
inline QByteArray pdf_bild(const QByteArray& pdf, int seite, int dpi) {
    const PdfDatei datei(pdf);
    QByteArray bild;
    if (!datei.geschrieben() ||
        !poppler(QStringLiteral("pdftoppm"),
                 QStringList{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray")}
                     << nur_seite(seite) << datei.pfad(),
                 bild))
        return {};
    return bild;
}

// The words of a text, white space of any length between them.
inline QString woerter(const QString& text) {
    return text.simplified();
}

} // namespace zw::test
