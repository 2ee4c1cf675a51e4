#include "engine/platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace tt::fileio {

namespace {

// Temporary files are "<target name>.tmp-" and six letters or digits chosen by mkstemp.
constexpr std::string_view TempMarker = ".tmp-";
constexpr std::size_t TempRandomLength = 6;

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string ErrnoText(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

// Closes a descriptor on every path out of a function.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Closes now and reports the result: close can be the first to report a deferred write error.
    bool Close() {
        int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

}  // namespace

bool ReadFile(const std::filesystem::path& file, std::string& out, std::string& reason, bool* missing) {
    if (missing) *missing = false;
    out.clear();
    // Non-blocking so that a named pipe in the file's place cannot hang the open; regular files ignore it.
    Fd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.fd < 0) {
        if (missing) *missing = errno == ENOENT;
        reason = ErrnoText("open");
        return false;
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) {
        reason = ErrnoText("stat");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = ErrnoText("read");
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buffer, size_t(n));
    }
    return true;
}

bool WriteAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& reason) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        reason = "creating folder " + folder.string() + ": " + ec.message();
        return false;
    }

    // A unique name (mkstemp) so that two writers never share a temporary file.
    std::string temp = file.string() + std::string(TempMarker) + std::string(TempRandomLength, 'X');
    Fd out(::mkstemp(temp.data()));
    if (out.fd < 0) {
        reason = ErrnoText("creating temporary file");
        return false;
    }
    ::fcntl(out.fd, F_SETFD, FD_CLOEXEC);
    auto fail = [&](const char* step) {
        reason = ErrnoText(step);
        if (out.fd >= 0) out.Close();
        ::unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(out.fd, bytes)) return fail("writing temporary file");
    if (::fsync(out.fd) != 0) return fail("syncing temporary file");
    if (!out.Close()) return fail("closing temporary file");
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("renaming temporary file over the target");

    // The rename is durable only once the folder entry is on disk.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0 || ::fsync(dir.fd) != 0) {
        reason = ErrnoText("syncing folder");
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser the disk is the page's IndexedDB, which its page script copies the files to.
    EM_ASM({
        if (Module.ttPersist) Module.ttPersist();
    });
#endif
    return true;
}

int RemoveLeftoverTemporaries(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const std::string prefix = file.filename().string() + std::string(TempMarker);
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    int removed = 0;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + TempRandomLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool random = std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(), IsAsciiAlnum);
        std::error_code typeError;
        if (!random || it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

}  // namespace tt::fileio
