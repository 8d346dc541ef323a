// File system, clock and program name on this platform, through POSIX calls.
#include "platform/system.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace zor::platform {

namespace {

// Output to a file descriptor that the buffer owns: written out on flush and
// when full, closed by close() or on destruction. The first failure's errno
// is kept, so that the error can say why the file was not written.
class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
    // The descriptor of a buffer made without one (fd -1).
    void attach(int fd) { fd_ = fd; }
    ~FdBuf() override {
        if (fd_ >= 0) {
            sync();
            ::close(fd_);
        }
    }
    FdBuf(const FdBuf&) = delete;
    FdBuf& operator=(const FdBuf&) = delete;

    // Writes out what is held and closes the descriptor; false when either
    // failed. Every later write fails.
    bool close() {
        if (fd_ < 0) return failed(EBADF);
        bool ok = writeOut();
        // The descriptor is released even when close reports an error (also
        // EINTR on this system): it must not be closed a second time.
        if (::close(fd_) != 0) ok = failed(errno);
        fd_ = -1;
        return ok;
    }
    int firstError() const { return error_; }

protected:
    int_type overflow(int_type ch) override {
        if (!writeOut()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return writeOut() ? 0 : -1; }

private:
    bool failed(int err) {
        if (error_ == 0) error_ = err;
        return false;
    }
    bool writeOut() {
        const char* p = pbase();
        bool ok = true;
        if (fd_ < 0 && p < pptr()) ok = failed(EBADF);
        while (ok && p < pptr()) {
            ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = failed(errno);  // what cannot be written is dropped
                break;
            }
            p += n;
        }
        setp(buf_, buf_ + sizeof buf_);
        return ok;
    }

    int fd_;
    int error_ = 0;
    char buf_[4096];
};

class FdStream : public std::ostream {
public:
    explicit FdStream(int fd) : std::ostream(nullptr), buf_(fd) { rdbuf(&buf_); }
    void attach(int fd) { buf_.attach(fd); }

private:
    FdBuf buf_;
};

// The system takes a name up to its first NUL byte: a name holding one would
// be looked up and created as another, shorter name. No entry can have such
// a name.
bool holdsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

std::string& nameStore() {
    static std::string name = "trevanic";
    return name;
}

}  // namespace

bool pathExists(const std::string& path) {
    if (holdsNul(path)) return false;
    struct stat st {};
    // lstat: a dangling symbolic link is an entry too, and exclusive creation
    // would refuse it.
    return ::lstat(path.c_str(), &st) == 0;
}

bool isExistingFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<std::string> readWholeFile(const std::string& path) {
    if (holdsNul(path)) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char chunk[8192];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            content.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;  // also a directory (EISDIR)
        }
    }
    ::close(fd);
    return content;
}

std::variant<std::unique_ptr<std::ostream>, CreateError> createExclusive(const std::string& path) {
    if (holdsNul(path)) return CreateError{CreateError::Kind::Other, std::strerror(EINVAL)};
    // The stream before the file: once the file exists, nothing may fail
    // (an allocation failing then would leave an empty file and its descriptor behind).
    auto stream = std::make_unique<FdStream>(-1);
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const CreateError::Kind kind = errno == EEXIST ? CreateError::Kind::Exists : CreateError::Kind::Other;
        return CreateError{kind, std::strerror(errno)};
    }
    stream->attach(fd);
    return std::unique_ptr<std::ostream>(std::move(stream));
}

std::string writeFailureReason(const std::ostream& os) {
    const auto* buf = dynamic_cast<const FdBuf*>(os.rdbuf());
    if (buf == nullptr || buf->firstError() == 0) return "";
    return std::strerror(buf->firstError());
}

bool closeFile(std::ostream& os) {
    auto* buf = dynamic_cast<FdBuf*>(os.rdbuf());
    if (buf == nullptr) return static_cast<bool>(os.flush());
    if (!buf->close()) os.setstate(std::ios::badbit);
    return static_cast<bool>(os);
}

std::int64_t currentUtcYear() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    return static_cast<std::int64_t>(utc.tm_year) + 1900;
}

LocalTime localNow() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    const std::time_t secs = now.tv_sec;
    std::tm local{};
    ::localtime_r(&secs, &local);
    LocalTime t;
    t.year = static_cast<std::int64_t>(local.tm_year) + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.nanos = now.tv_nsec;
    t.zone = local.tm_zone ? local.tm_zone : "";
    t.utcOffset = local.tm_gmtoff;
    return t;
}

std::string stripExe(const std::string& name) {
    static const std::string exe = ".exe";
    if (name.size() >= exe.size() && name.compare(name.size() - exe.size(), exe.size(), exe) == 0)
        return name.substr(0, name.size() - exe.size());
    return name;
}

std::string_view programNameIn(std::string_view argv0) {
    std::string_view name = argv0.substr(argv0.find_last_of('/') + 1);  // npos + 1 == 0
    if (name.ends_with(".exe")) name.remove_suffix(4);
    return name;
}

void setProgramName(const std::string& argv0) {
    const std::string_view name = programNameIn(argv0);
    // An empty name (no argv[0]) would make hidden files like ".dds"; keep the
    // built-in name then.
    if (!name.empty()) nameStore() = name;
}

const std::string& programName() { return nameStore(); }

}  // namespace zor::platform
