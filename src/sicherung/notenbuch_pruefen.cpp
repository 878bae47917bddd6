// The strict check of a backup's gradebook (see datenordner_sicherung.cpp).

#include "notenbuch/notenbuch_datei.h"

namespace zw::sicherung {

void pruefe_notenbuch(const QByteArray& inhalt, const QString& name) {
    notenbuch_aus_json(inhalt, name);
}

} // namespace zw::sicherung
