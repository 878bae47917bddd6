#pragma once

#include "common/konstanten.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <map>
#include <optional>

namespace zw {

// What the maker's update file offers, its values trimmed.
struct UpdateAngebot {
    QString neue_version;
    QString hinweis;      // may be empty
    QString download_url; // may be empty
    bool operator==(const UpdateAngebot&) const = default;
};

// The key=value pairs of the update file's text: trimmed as a whole, split at
// every line break, each line with "=" split at its first "=", keys and values
// untrimmed, the last line with a key wins.
std::map<QString, QString> update_eintraege(QStringView text);

// Reads the update file's bytes and decides: an offer when they are valid
// UTF-8 and name a version other than the running one. Malformed UTF-8, an
// empty or missing version and the running version give nullopt.
std::optional<UpdateAngebot> lies_update_datei(QByteArrayView bytes,
                                               QStringView laufende_version = VERSION);

// Whether the download button may hand this address to the desktop: only an
// absolute http or https URL with a host, nothing the browser would run or
// read from disk.
bool ist_download_url(const QString& url);

} // namespace zw
