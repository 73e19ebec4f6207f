#include "cli/ResultsFile.h"

#include <unistd.h>

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <string_view>

#include "base/CheckOutcome.h"
#include "base/StatusText.h"
#include "cli/Utf8Text.h"
#include "lists/BufferedAtomicWriter.h"
#include "lists/FileErrors.h"
#include "lists/PingTable.h"

namespace larkspire {

namespace {

bool IsStandardOutput(const QString& path) { return path == QStringLiteral("-"); }

FileError ResultsError(int error, const QString& path)
{
    if (IsStandardOutput(path))
        return FileError(QStringLiteral("Cannot write the results to standard output. ") + SystemErrorText(error));
    return IoError(error, path);
}

// Writes through a buffer to standard output, or to the file through AtomicFileWrite so that a failed write
// leaves the old file whole; every failure is the I/O error of its errno.
class ResultsWriter {
public:
    explicit ResultsWriter(const QString& path)
        : writer_(IsStandardOutput(path) ? BufferedAtomicWriter(STDOUT_FILENO, path, ResultsError)
                                         : BufferedAtomicWriter(path, ResultsError))
    {}

    void Append(const QByteArray& bytes)
    {
        writer_.Append({bytes.constData(), static_cast<std::size_t>(bytes.size())});
    }

    void Close() { writer_.Commit(); }

private:
    BufferedAtomicWriter writer_;
};

}  // namespace

void WriteResults(const PingTable& table, const QString& path)
{
    ResultsWriter writer(path);
    for (int row = 0; row < table.RowCount(); ++row) {
        QByteArray line = table.GetCell(PingTable::ColumnUrl, row).toUtf8();
        line += '\t';
        line += table.GetCell(PingTable::ColumnStatus, row).toUtf8();
        line += '\t';
        line += table.Reason(row).toUtf8();
        line += '\n';
        writer.Append(line);
    }
    writer.Close();
}

void WriteJsonResults(const PingTable& table, const QString& path)
{
    ResultsWriter writer(path);
    for (int row = 0; row < table.RowCount(); ++row) {
        const CheckOutcome outcome = table.Outcome(row);
        nlohmann::ordered_json object = {
            {"url", table.GetCell(PingTable::ColumnUrl, row).toStdString()},
            {"status", Utf8(StatusText(outcome.status))},
            {"reason", Utf8(outcome.reason)},
            {"ms", outcome.elapsedMs >= 0 ? nlohmann::ordered_json(outcome.elapsedMs) : nlohmann::ordered_json()},
        };
        if (!outcome.finalUrl.empty()) object["final_url"] = Utf8(outcome.finalUrl);
        // Control characters are escaped. Qt's UTF-8 already has "?" for a lone surrogate; should a text still not be
        // UTF-8, U+FFFD takes the place of the bad bytes rather than an exception ending the program.
        writer.Append(QByteArray::fromStdString(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
                      '\n');
    }
    writer.Close();
}

}  // namespace larkspire
