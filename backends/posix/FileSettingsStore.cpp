#include "backends/posix/FileSettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

constexpr mode_t FolderMode = 0700;
constexpr mode_t FileMode = 0600;
constexpr std::string_view SoftwareKey = "Software";

// Owns one file descriptor and closes it when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : FFd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    int Get() const { return FFd; }
    // Takes over `fd`, closing the descriptor held so far.
    void Reset(int fd)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }
    bool IsOpen() const { return FFd >= 0; }
    // Closes now and reports whether the close succeeded, which for a written file is part
    // of knowing that the data arrived.
    bool Close()
    {
        const int fd = FFd;
        FFd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int FFd;
};

bool IsReservedName(std::string_view name)
{
    return name == TFileSettingsStore::ValuesFileName || name == TFileSettingsStore::TemporaryFileName;
}

// Opens a folder below `parent` (a descriptor) for reading its entries.
int OpenFolderAt(int parent, const char* name, bool followLinks)
{
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (!followLinks)
        flags |= O_NOFOLLOW;
    int fd;
    do {
        fd = ::openat(parent, name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens a folder only to pass through it to a name inside, which needs no permission to read it.
int OpenPassage(int parent, const char* name)
{
#ifdef O_PATH
    int fd;
    do {
        fd = ::openat(parent, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
#else
    return OpenFolderAt(parent, name, true);
#endif
}

// Makes a new entry in the folder durable: flushes the folder behind a descriptor that may only
// be a passage, in which case it is opened again for the flush. Best effort: the entry is made
// either way.
void FlushFolder(int folder)
{
    const int readable = OpenFolderAt(folder, ".", true);
    if (readable >= 0) {
        ::fsync(readable);
        ::close(readable);
    }
}

bool HasFullAccess(int parent, const char* name)
{
    return ::faccessat(parent, name, R_OK | W_OK | X_OK, AT_EACCESS) == 0;
}

bool LockExclusive(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result < 0 && errno == EINTR);
    return result == 0;
}

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The key's values. An absent file, one that is not a regular file and one that is too large
// all hold no values; nothing when the file is there but cannot be read, so that a writer does
// not replace values that it could not see.
std::optional<TRegValueList> LoadValues(int folder)
{
    FileDescriptor file(
        ::openat(folder, TFileSettingsStore::ValuesFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        // A symbolic link in the file's place (ELOOP) is not a file that the store wrote.
        if (errno == ENOENT || errno == ELOOP)
            return TRegValueList();
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return std::nullopt;
    if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) > TRegValueList::MaxTextSize)
        return TRegValueList();

    // Read one byte past the size, so that a file that grew past the limit since fstat still
    // counts as too large.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t length = 0;
    while (length < text.size()) {
        const ssize_t got = ::read(file.Get(), text.data() + length, text.size() - length);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    if (length > TRegValueList::MaxTextSize)
        return TRegValueList();
    text.resize(length);
    return TRegValueList::Parse(text);
}

// Replaces the key's values file with `text`: the temporary file is written, flushed and
// renamed over the old one, and the folder is flushed so that the rename itself lasts. A writer
// that dies at any moment leaves either the old file or the new one.
bool ReplaceValuesFile(int folder, std::string_view text)
{
    FileDescriptor file(::openat(folder, TFileSettingsStore::TemporaryFileName,
                                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, FileMode));
    if (!file.IsOpen())
        return false;
    const bool written =
        ::fchmod(file.Get(), FileMode) == 0 && WriteAll(file.Get(), text) && ::fsync(file.Get()) == 0;
    if (!file.Close() || !written ||
        ::renameat(folder, TFileSettingsStore::TemporaryFileName, folder,
                   TFileSettingsStore::ValuesFileName) != 0) {
        ::unlinkat(folder, TFileSettingsStore::TemporaryFileName, 0);
        return false;
    }
    return ::fsync(folder) == 0;
}

// A directory stream over the folder `fd`, which it takes over: closing the stream closes `fd`.
// Null, with `fd` closed, when there is no folder or no stream can be had.
DIR* ListFolder(int fd)
{
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr)
        ::close(fd);
    return dir;
}

// Removes the key folder `name` below `parent` with everything in it that the store made.
// Anything else stays, and so does its folder; the result says whether the folder is gone.
bool RemoveKeyFolder(int parent, const char* name)
{
    FileDescriptor folder(OpenFolderAt(parent, name, false));
    if (!folder.IsOpen() || !LockExclusive(folder.Get()))
        return false;
    DIR* dir = ListFolder(::dup(folder.Get()));
    if (dir == nullptr)
        return false;
    std::vector<std::string> subKeys;
    std::vector<std::string> ownFiles;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        struct stat status {};
        if (::fstatat(folder.Get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (IsReservedName(entryName) && S_ISREG(status.st_mode))
            ownFiles.emplace_back(entryName);
        else if (S_ISDIR(status.st_mode) && IsValidKeyName(entryName) && !IsReservedName(entryName))
            subKeys.emplace_back(entryName);
    }
    ::closedir(dir);
    for (const std::string& subKey : subKeys)
        RemoveKeyFolder(folder.Get(), subKey.c_str());
    for (const std::string& file : ownFiles)
        ::unlinkat(folder.Get(), file.c_str(), 0);
    folder.Close();
    if (::unlinkat(parent, name, AT_REMOVEDIR) != 0)
        return false;
    ::fsync(parent);
    return true;
}

std::string KeyLinePath(const std::vector<std::string_view>& names)
{
    std::string path(SoftwareKey);
    for (std::string_view name : names)
        path.append("\\").append(name);
    return path;
}

}  // namespace

TFileSettingsStore::TFileSettingsStore() : TFileSettingsStore(ConfigRoot()) {}

TFileSettingsStore::TFileSettingsStore(std::string root) : FRoot(std::move(root)) {}

std::string TFileSettingsStore::ConfigRoot()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config";
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return std::string(found->pw_dir) + "/.config";
    return std::string();
}

std::optional<std::vector<std::string_view>> TFileSettingsStore::FolderNames(std::string_view path)
{
    std::optional<std::vector<std::string_view>> names = SplitKeyPath(path);
    if (!names || names->empty() || !SameName(names->front(), SoftwareKey))
        return std::nullopt;
    names->erase(names->begin());
    if (std::any_of(names->begin(), names->end(), IsReservedName))
        return std::nullopt;
    return names;
}

bool TFileSettingsStore::MakeRoot() const
{
    // Every missing folder on the way is made 0700, as the base-directory rules ask.
    for (std::size_t slash = FRoot.find('/', 1);; slash = FRoot.find('/', slash + 1)) {
        const std::string prefix = FRoot.substr(0, slash);
        if (::mkdir(prefix.c_str(), FolderMode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

int TFileSettingsStore::OpenKeyFolder(const std::vector<std::string_view>& names, bool create) const
{
    if (FRoot.empty() || (create && !MakeRoot()))
        return -1;
    if (names.empty())
        return HasFullAccess(AT_FDCWD, FRoot.c_str()) ? OpenFolderAt(AT_FDCWD, FRoot.c_str(), true) : -1;
    // The folders on the way are only passed through: as in the registry, a key needs full
    // access only to itself, so a parent that can be entered but not read is no obstacle.
    FileDescriptor folder(OpenPassage(AT_FDCWD, FRoot.c_str()));
    if (!folder.IsOpen())
        return -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name(names[i]);
        if (create) {
            if (::mkdirat(folder.Get(), name.c_str(), FolderMode) == 0)
                FlushFolder(folder.Get());
            else if (errno != EEXIST)
                return -1;
        }
        if (i + 1 == names.size())
            return HasFullAccess(folder.Get(), name.c_str()) ? OpenFolderAt(folder.Get(), name.c_str(), true)
                                                             : -1;
        const int next = OpenPassage(folder.Get(), name.c_str());
        if (next < 0)
            return -1;
        folder.Reset(next);
    }
    return -1;
}

bool TFileSettingsStore::KeyExists(std::string_view path) const
{
    if (path.empty())
        return true;  // HKEY_CURRENT_USER itself
    const std::optional<std::vector<std::string_view>> names = FolderNames(path);
    if (!names)
        return false;
    FileDescriptor folder(OpenKeyFolder(*names, false));
    return folder.IsOpen();
}

bool TFileSettingsStore::CreateKey(std::string_view path)
{
    if (path.empty())
        return true;
    const std::optional<std::vector<std::string_view>> names = FolderNames(path);
    if (!names)
        return false;
    FileDescriptor folder(OpenKeyFolder(*names, true));
    return folder.IsOpen();
}

bool TFileSettingsStore::DeleteKey(std::string_view path)
{
    std::optional<std::vector<std::string_view>> names = FolderNames(path);
    if (!names || names->empty())
        return false;
    const std::string name(names->back());
    names->pop_back();
    FileDescriptor parent(OpenKeyFolder(*names, false));
    if (!parent.IsOpen() || !HasFullAccess(parent.Get(), name.c_str()))
        return false;
    return RemoveKeyFolder(parent.Get(), name.c_str());
}

std::optional<std::vector<std::string>> TFileSettingsStore::GetKeyNames(std::string_view path) const
{
    if (path.empty()) {
        if (KeyExists(SoftwareKey))
            return std::vector<std::string>{std::string(SoftwareKey)};
        return std::vector<std::string>();
    }
    const std::optional<std::vector<std::string_view>> names = FolderNames(path);
    if (!names)
        return std::nullopt;
    const int listing = OpenKeyFolder(*names, false);
    DIR* dir = ListFolder(listing);
    if (dir == nullptr)
        return std::nullopt;
    std::vector<std::string> subKeys;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (!IsValidKeyName(entryName) || IsReservedName(entryName))
            continue;
        // A sub-key's folder may be a link to a folder; a link to anything else is no key.
        struct stat status {};
        if (::fstatat(listing, entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode))
            subKeys.emplace_back(entryName);
    }
    ::closedir(dir);
    std::sort(subKeys.begin(), subKeys.end(),
              [](const std::string& a, const std::string& b) { return NameLess(a, b); });
    return subKeys;
}

bool TFileSettingsStore::WriteValue(std::string_view path, std::string_view name, TRegDataType type,
                                    std::span<const std::uint8_t> data)
{
    const std::optional<std::vector<std::string_view>> names = FolderNames(path);
    if (!names)
        return false;
    FileDescriptor folder(OpenKeyFolder(*names, false));
    if (!folder.IsOpen() || !LockExclusive(folder.Get()))
        return false;
    std::optional<TRegValueList> values = LoadValues(folder.Get());
    if (!values || !values->Set(name, type, data))
        return false;
    const std::string text = values->Format(KeyLinePath(*names));
    if (text.size() > TRegValueList::MaxTextSize)
        return false;
    return ReplaceValuesFile(folder.Get(), text);
}

std::optional<TRegValue> TFileSettingsStore::ReadValue(std::string_view path, std::string_view name) const
{
    const std::optional<std::vector<std::string_view>> names = FolderNames(path);
    if (!names)
        return std::nullopt;
    FileDescriptor folder(OpenKeyFolder(*names, false));
    if (!folder.IsOpen())
        return std::nullopt;
    const std::optional<TRegValueList> values = LoadValues(folder.Get());
    const TRegValue* value = values ? values->Find(name) : nullptr;
    if (value == nullptr)
        return std::nullopt;
    return *value;
}

}  // namespace tk
