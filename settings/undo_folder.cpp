#include "settings/undo_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "engine/text_helpers.h"
#include "platform/text/cp1252.h"
#include "plotter/drawing_state.h"
#include "settings/file_replacement.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* LockFileName = "verrou";
// The folders tried, "sauve" first: as many programs as anyone runs in one folder.
constexpr int UndoFolderCandidates = 64;

struct THeldFolder {
    fs::path folder;
    int lock = -1;          // the locked descriptor, -1 where the system has no locks
    bool own = false;       // a folder of this run's own, removed at its end
    bool held = false;
};

THeldFolder& Held() {
    static THeldFolder held;
    return held;
}

fs::path SharedFolder() { return fs::path(AddTrailingBackslash(StartDirectory.string())) / "sauve"; }

fs::path Candidate(int number) {
    return number == 1 ? SharedFolder() : SharedFolder() / std::to_string(number);
}

// Creates the folder (and its missing parents) and makes it owner-only.
void MakeFolder(const fs::path& folder) {
    std::error_code code;
    if (fs::exists(folder, code) && !fs::is_directory(folder, code))
        throw EInOutError("Impossible de cr\xE9" "er le dossier \"" + text::PathText(folder) + "\" : un fichier porte ce nom.");
    fs::create_directories(folder, code);
    if (!code) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, code);
    if (code) throw FileError("Impossible de cr\xE9" "er le dossier", folder, code.value());
}

enum class TLockResult { Held, Busy };

// Locks the folder's lock file for this run. A folder whose file system keeps no locks is
// held without one.
TLockResult LockFolder(const fs::path& folder, int& descriptor) {
    const fs::path lockFile = folder / LockFileName;
    descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        // The folder went away under a program ending there: the next one is tried.
        if (errno == ENOENT) return TLockResult::Busy;
        throw FileError("Impossible de cr\xE9" "er le fichier", lockFile, errno);
    }
    int result;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return TLockResult::Held;
    const int error = errno;
    ::close(descriptor);
    descriptor = -1;
    if (error == EWOULDBLOCK) return TLockResult::Busy;
    return TLockResult::Held;
}

// Removes what the program put into a folder of its own, then the folder if nothing else
// stands in it.
bool IsSnapshotName(const std::string& name) {
    if (name.size() <= 7 || name.compare(0, 3, "bak") != 0 || name.compare(name.size() - 4, 4, ".fct") != 0)
        return false;
    for (size_t i = 3; i < name.size() - 4; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

void RemoveOwnFolder(const fs::path& folder) {
    std::error_code ignored;
    std::vector<fs::path> snapshots;
    for (fs::directory_iterator entry(folder, ignored), end; !ignored && entry != end; entry.increment(ignored))
        if (IsSnapshotName(entry->path().filename().string())) snapshots.push_back(entry->path());
    for (const fs::path& snapshot : snapshots) fs::remove(snapshot, ignored);
    fs::remove(folder / LockFileName, ignored);
    fs::remove(folder, ignored);
}

}  // namespace

fs::path UndoFolder() { return Held().held ? Held().folder : SharedFolder(); }

fs::path HoldUndoFolder() {
    THeldFolder& held = Held();
    if (held.held) {
        // Made again should someone have removed it since.
        MakeFolder(held.folder);
        return held.folder;
    }
    for (int number = 1; number <= UndoFolderCandidates; ++number) {
        const fs::path folder = Candidate(number);
        int descriptor = -1;
        try {
            MakeFolder(folder);
            if (LockFolder(folder, descriptor) == TLockResult::Busy) continue;
        } catch (const EInOutError&) {
            // "sauve" itself decides; a folder of one's own that can't be made is skipped.
            if (number == 1) throw;
            continue;
        }
        held = THeldFolder{folder, descriptor, number != 1, true};
        return folder;
    }
    throw EInOutError("Impossible de r\xE9server un dossier de sauvegarde dans \"" + text::PathText(SharedFolder()) +
                      "\" : trop de programmes y sont ouverts.");
}

void ReleaseUndoFolder() {
    THeldFolder& held = Held();
    if (!held.held) return;
    // Removed while still locked, so that no other program takes it half removed.
    if (held.own) RemoveOwnFolder(held.folder);
    if (held.lock >= 0) ::close(held.lock);
    held = THeldFolder{};
}
