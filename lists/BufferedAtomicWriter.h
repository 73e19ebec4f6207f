#pragma once

#include "lists/AtomicFileWrite.h"
#include "lists/FileErrors.h"

#include <QString>

#include <string>
#include <string_view>

namespace larkspire {

// Bytes gathered into pieces of 64 KiB on their way out, so that a large file is written in few calls and never
// held whole: to the replacement of a file through AtomicFileWrite (the old file kept whole until Commit), or
// straight to an open descriptor such as standard output. Every failure throws the FileError `errorOf` makes of
// its errno and the path.
class BufferedAtomicWriter {
public:
    using ErrorOf = FileError (*)(int errnoValue, const QString& path);

    explicit BufferedAtomicWriter(const QString& path, ErrorOf errorOf = IoError);
    // `name` is only what `errorOf` is told.
    BufferedAtomicWriter(int fd, const QString& name, ErrorOf errorOf);

    void Append(std::string_view bytes);
    // Writes what is left and, for a file, makes the new content its own.
    void Commit();

private:
    void Flush();

    const QString path_;
    const ErrorOf errorOf_;
    const int fd_ = -1;  // -1 when writing a file
    AtomicFileWrite file_;
    std::string buffer_;
};

}  // namespace larkspire
