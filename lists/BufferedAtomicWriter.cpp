#include "lists/BufferedAtomicWriter.h"

#include "lists/PosixFile.h"

namespace larkspire {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

}  // namespace

BufferedAtomicWriter::BufferedAtomicWriter(const QString& path, ErrorOf errorOf) : path_(path), errorOf_(errorOf)
{
    if (const int error = file_.Open(NativePath(path))) throw errorOf_(error, path_);
}

BufferedAtomicWriter::BufferedAtomicWriter(int fd, const QString& name, ErrorOf errorOf)
    : path_(name), errorOf_(errorOf), fd_(fd)
{}

void BufferedAtomicWriter::Append(std::string_view bytes)
{
    buffer_.append(bytes);
    if (buffer_.size() >= BufferSize) Flush();
}

void BufferedAtomicWriter::Commit()
{
    Flush();
    if (fd_ >= 0) return;
    if (const int error = file_.Commit()) throw errorOf_(error, path_);
}

void BufferedAtomicWriter::Flush()
{
    const int error = fd_ >= 0 ? WriteAll(fd_, buffer_.data(), buffer_.size()) : file_.Write(buffer_);
    if (error) throw errorOf_(error, path_);
    buffer_.clear();
}

}  // namespace larkspire
