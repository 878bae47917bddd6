/*
 * Turns a list of named parts into the bytes of a ZIP archive, and wraps table markup in a small
 * .xlsx or .ods package. xlsx_aus and ods_aus only assemble the part list; both end in zip_aus,
 * which talks to the ZIP library. The functions share no state and report failure as an empty
 * QByteArray, so callers need to check for that. Markup is pasted in without escaping or checking,
 * so malformed input reaches the archive as it is.
 */
#pragma once

// Workbooks for the class list's tests and fuzz targets: ZIP archives built
// in memory with the library the reader uses, from XML parts given as text.

#include <QByteArray>
#include <QList>
#include <QString>

#include <zip.h>

#include <cstdio>

namespace zw::test {

// Parts are added in list order, which is how ods_aus gets mimetype in first.
struct ZipTeil {
    QString name;
    QByteArray inhalt;
};

// Applies to every part alike. The password is a borrowed pointer that must stay valid during the
// call; null leaves the parts unencrypted.
struct ZipArt {
    bool packen = true;             // deflated, else stored as they are
    const char* kennwort = nullptr; // the archive's traditional encryption
};

// The archive's bytes; empty when the library refuses.
inline QByteArray zip_aus(const QList<ZipTeil>& teile, ZipArt art = {}) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* ziel = zip_source_buffer_create(nullptr, 0, 0, &fehler);
    zip_t* zip = ziel ? zip_open_from_source(ziel, ZIP_TRUNCATE, &fehler) : nullptr;
    zip_error_fini(&fehler);
    if (!zip) {
        // A failed open leaves the source with the caller; if creating it failed, ziel is null and
        // the free does nothing.
        zip_source_free(ziel);
        return {};
    }
    // The archive gives up its own reference in zip_close or zip_discard; this second one keeps
    // the buffer alive for reading afterwards.
    zip_source_keep(ziel);
    bool gut = true;
    for (const ZipTeil& teil : teile) {
        // The bytes are not copied (last argument 0) and are read as late as zip_close, so teile
        // must stay unchanged until then.
        zip_source_t* quelle =
            zip_source_buffer(zip, teil.inhalt.constData(), zip_uint64_t(teil.inhalt.size()), 0);
        const zip_int64_t index =
            quelle ? zip_file_add(zip, teil.name.toUtf8().constData(), quelle, ZIP_FL_ENC_UTF_8)
                   : -1;
        // -1 covers both a source that was not created and a failed add. The archive takes over
        // quelle only on success, so it is freed here.
        if (index < 0) {
            zip_source_free(quelle);
            gut = false;
            break;
        }
        const auto i = zip_uint64_t(index);
        // The fixed time keeps the clock out of the bytes. The chain stops at the first refusal;
        // without a password the encryption call is skipped.
        gut =
            zip_file_set_mtime(zip, i, 1797000000, 0) == 0 &&
            zip_set_file_compression(zip, i, art.packen ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0 &&
            (!art.kennwort ||
             zip_file_set_encryption(zip, i, ZIP_EM_TRAD_PKWARE, art.kennwort) == 0);
        if (!gut)
            break;
    }
    // A failed zip_close leaves the archive open, so both cases need zip_discard; the free then
    // drops the reference kept above.
    if (!gut || zip_close(zip) != 0) {
        zip_discard(zip);
        zip_source_free(ziel);
        return {};
    }
    QByteArray bytes;
    if (zip_source_open(ziel) == 0) {
        // The end position gives the size: at 900, the read must deliver all 900 bytes, else the
        // result is emptied rather than cut short.
        zip_source_seek(ziel, 0, SEEK_END);
        bytes.resize(qsizetype(zip_source_tell(ziel)));
        zip_source_seek(ziel, 0, SEEK_SET);
        if (zip_source_read(ziel, bytes.data(), zip_uint64_t(bytes.size())) != bytes.size())
            bytes.clear();
        zip_source_close(ziel);
    }
    zip_source_free(ziel);
    return bytes;
}
// An .xlsx whose workbook names two sheets; the first one (by its
// relationship, in a part not called sheet1.xml) holds `blatt`, the second
// a decoy list. `geteilt` is the shared strings part, if any.
inline QByteArray xlsx_aus(const QByteArray& blatt, const QByteArray& geteilt = {},
                           ZipArt art = {}) {
    const QByteArray haupt = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // Serves both as the namespace of the r: prefix and as the start of each relationship Type.
    const QByteArray bez = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Klasse has r:id rId7, which leads to klasse.xml. Taking the first relationship, rId2, or the
    // name sheet1.xml yields "Falsches Blatt" instead. One target is relative to xl/, the other
    // absolute.
    QList<ZipTeil> teile{
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             bez + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"" + haupt + "\" xmlns:r=\"" + bez +
             "\"><sheets><sheet name=\"Klasse\" sheetId=\"1\" r:id=\"rId7\"/>"
             "<sheet name=\"Alt\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId2\" Type=\"" +
             bez +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId7\" Type=\"" +
             bez +
             "/worksheet\" Target=\"/xl/worksheets/klasse.xml\"/><Relationship Id=\"rId9\" "
             "Type=\"" +
             bez + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"" + haupt +
             "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>"
             "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Falsches Blatt</t></is></c></row>"
             "</sheetData></worksheet>"},
        {QStringLiteral("xl/worksheets/klasse.xml"), "<?xml version=\"1.0\"?><worksheet xmlns=\"" +
                                                         haupt + "\"><sheetData>" + blatt +
                                                         "</sheetData></worksheet>"},
    };
    // rId9 is declared either way, so with geteilt empty it points to a part the archive does not
    // hold.
    if (!geteilt.isEmpty())
        teile.append({QStringLiteral("xl/sharedStrings.xml"),
                      "<?xml version=\"1.0\"?><sst xmlns=\"" + haupt + "\">" + geteilt + "</sst>"});
    return zip_aus(teile, art);
}

// An .ods whose content holds `tabellen` (table:table elements) in its
// spreadsheet body.
inline QByteArray ods_aus(const QByteArray& tabellen, const QByteArray& manifest = {},
                          ZipArt art = {}) {
    // The root declares office, table, text and dc; any other prefix in tabellen needs its own
    // xmlns.
    QList<ZipTeil> teile{
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
        {QStringLiteral("content.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:body><office:spreadsheet>" +
             tabellen + "</office:spreadsheet></office:body></office:document-content>"},
    };
    // Unlike tabellen, the manifest gets no wrapper, so it has to be a whole XML document.
    if (!manifest.isEmpty())
        teile.append({QStringLiteral("META-INF/manifest.xml"), manifest});
    return zip_aus(teile, art);
}

} // namespace zw::test
