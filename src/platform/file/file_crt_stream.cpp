#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/fault_injection.h"
#include "platform/file/file_api.h"
#include "platform/file/file_store.h"

// fopen over the stored files with a glibc cookie stream, so callers get a
// real FILE* that fprintf and fclose work on, with the C runtime's text mode
// of the original platform done here: LF out as CR LF, CR LF in as LF.
namespace platform {
namespace {

struct StreamCookie {
    std::unique_ptr<StoredFile> file;
    bool text = false;
    bool append = false;
    // Text-mode reading works through this buffer so that a CR at its end
    // can look at the byte after it.
    char buffer[4096];
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEnd = false;

    bool Fill() {
        if (begin < end) return true;
        if (atEnd) return false;
        std::size_t got = 0;
        if (!file->Read(buffer, sizeof buffer, &got)) return false;
        begin = 0;
        end = got;
        if (got == 0) atEnd = true;
        return got > 0;
    }
};

ssize_t CookieRead(void* cookie, char* out, size_t size) {
    auto* c = static_cast<StreamCookie*>(cookie);
    if (!c->text) {
        std::size_t got = 0;
        if (!c->file->Read(out, size, &got)) return -1;
        return static_cast<ssize_t>(got);
    }
    size_t n = 0;
    while (n < size && c->Fill()) {
        char byte = c->buffer[c->begin++];
        if (byte == '\r' && c->Fill() && c->buffer[c->begin] == '\n') continue;
        out[n++] = byte;
    }
    return static_cast<ssize_t>(n);
}

ssize_t CookieWrite(void* cookie, const char* data, size_t size) {
    auto* c = static_cast<StreamCookie*>(cookie);
    if (ShouldFail("fwrite")) return 0;
    if (c->append) {
        std::uint64_t position = 0;
        if (!c->file->Seek(0, SEEK_END, &position)) return 0;
    }
    std::string converted;
    const char* bytes = data;
    size_t count = size;
    if (c->text) {
        converted.reserve(size + size / 8);
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') converted += '\r';
            converted += data[i];
        }
        bytes = converted.data();
        count = converted.size();
    }
    std::size_t put = 0;
    if (!c->file->Write(bytes, count, &put) || put != count) return 0;
    return static_cast<ssize_t>(size);
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
    auto* c = static_cast<StreamCookie*>(cookie);
    std::int64_t distance = *offset;
    if (whence == SEEK_CUR) distance -= static_cast<std::int64_t>(c->end - c->begin);  // bytes read ahead
    std::uint64_t position = 0;
    if (!c->file->Seek(distance, whence, &position)) return -1;
    c->begin = c->end = 0;
    c->atEnd = false;
    *offset = static_cast<off64_t>(position);
    return 0;
}

int CookieClose(void* cookie) {
    std::unique_ptr<StreamCookie> c(static_cast<StreamCookie*>(cookie));
    bool ok = c->file->Close();
    if (ShouldFail("fclose")) return EOF;
    return ok ? 0 : EOF;
}

}  // namespace

std::FILE* fopen(const char* fileName, const char* mode) {
    if (ShouldFail("fopen")) return nullptr;
    if (!fileName || !mode) return nullptr;
    bool read = false, write = false, plus = false, binary = false;
    OpenDisposition disposition;
    switch (mode[0]) {
        case 'r': read = true; disposition = OpenDisposition::OpenExisting; break;
        case 'w': write = true; disposition = OpenDisposition::CreateAlways; break;
        case 'a': write = true; disposition = OpenDisposition::OpenAlways; break;
        default: return nullptr;
    }
    for (const char* m = mode + 1; *m; ++m) {
        if (*m == '+') plus = true;
        else if (*m == 'b') binary = true;
        else if (*m != 't') return nullptr;
    }
    if (plus) read = write = true;
    std::optional<std::string> path = ToStoredPath(fileName, disposition != OpenDisposition::OpenExisting);
    if (!path) return nullptr;
    auto cookie = std::make_unique<StreamCookie>();
    cookie->file = ActiveFileStore().Open(*path, read, write, disposition);
    if (!cookie->file) return nullptr;
    cookie->text = !binary;
    cookie->append = mode[0] == 'a';

    cookie_io_functions_t functions{};
    functions.read = CookieRead;
    functions.write = CookieWrite;
    functions.seek = CookieSeek;
    functions.close = CookieClose;
    char glibcMode[4] = {mode[0], plus ? '+' : '\0', '\0', '\0'};
    std::FILE* stream = ::fopencookie(cookie.get(), glibcMode, functions);
    if (!stream) return nullptr;
    cookie.release();  // the stream owns it now; CookieClose frees it
    // A binary stream that only reads gets glibc's buffer: unbuffered, every
    // byte of an fread would be a call of its own into the file store.
    // Writers stay unbuffered, so what they wrote is in the store at once,
    // and so do text streams, whose positions count the stored bytes that
    // the CR LF translation hides from glibc's buffer.
    if (binary && !write) std::setvbuf(stream, nullptr, _IOFBF, BUFSIZ);
    else std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

}  // namespace platform
