#pragma once

#include <QString>

namespace larkspire {

class PingTable;

// Which rows' URLs an export writes: every row, the rows whose check completed, the rows not checked yet, or
// the rows whose check failed (an HTTP error, a time-out or aborted).
enum class ExportSelection { All, Completed, NotCompleted, Failed };

// Writes the URL of every row `selection` takes, in table order, one line each followed by CR LF, in
// Windows-1252 when every line fits it, otherwise in UTF-8 after a byte-order mark (so no character becomes "?"
// and the file reads back as exported), replacing the file at `path` through AtomicFileWrite. Throws FileError
// with the I/O error message on failure; the file then keeps its old content.
void ExportUrls(const PingTable& table, const QString& path, ExportSelection selection);

}  // namespace larkspire
