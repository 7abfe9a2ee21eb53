#include "settings/undo_ring.h"

#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ui/dialogs.h"
#include "plotter/load_refresh.h"
#include "plotter/undo_snapshot.h"
#include "settings/settings_file.h"
#include "settings/undo_folder.h"

namespace fs = std::filesystem;

std::int32_t UndoCurrent = 0;
std::int32_t UndoNewest = 0;
std::int32_t UndoOldest = 0;

namespace {

// Whether a failed snapshot was told in this run.
bool SnapshotFailureTold = false;
// Whether the state shown changed after the current slot was written and its snapshot
// failed.
bool CurrentStateUnwritten = false;

std::int32_t Successor(std::int32_t slot) { return slot >= UndoSlotCount ? 1 : slot + 1; }
std::int32_t Predecessor(std::int32_t slot) { return slot <= 1 ? UndoSlotCount : slot - 1; }

// Loads the slot and only then makes it current: a slot that cannot be read leaves the
// ring where it was, and so does one that is gone (removed by someone else), which would
// load as the defaults.
void MoveTo(std::int32_t slot) {
    const fs::path file = UndoSlotFile(slot);
    std::error_code code;
    if (!fs::exists(file, code)) return;
    LoadSettings(file, 1);
    UndoCurrent = slot;
    CurrentStateUnwritten = false;
    RefreshWindowsAfterLoad();
}

}  // namespace

fs::path UndoSlotFile(std::int32_t slot) { return UndoFolder() / ("bak" + std::to_string(slot) + ".fct"); }

void ResetUndoRing() {
    UndoCurrent = 0;
    UndoNewest = 0;
    UndoOldest = 0;
    SnapshotFailureTold = false;
    CurrentStateUnwritten = false;
    ReleaseUndoFolder();
}

void TakeRingSnapshot() {
    // Whether new or not, written or not, there is nothing left to redo.
    UndoNewest = UndoCurrent;
    const std::int32_t slot = Successor(UndoCurrent);
    try {
        const std::string text = SettingsFileText(1);
        // Compared with the current slot before anything is written: a snapshot equal to
        // the current state writes nothing, so it never overwrites the oldest reachable
        // state of a full ring.
        const bool isNew = UndoCurrent == 0 || SplitSettingsLines(text) != ReadFileLines(UndoSlotFile(UndoCurrent));
        if (isNew) {
            HoldUndoFolder();
            // A cache that the run writes again: never waits for the disk.
            ReplaceFileContents(UndoSlotFile(slot), text, TDurability::Cached);
            if (UndoCurrent == 0)
                UndoOldest = slot;
            else if (slot == UndoOldest)
                UndoOldest = Successor(slot);
            UndoCurrent = slot;
            UndoNewest = slot;
        }
        CurrentStateUnwritten = false;
    } catch (...) {
        // The state shown is in no slot: undo first comes back to the last one written.
        CurrentStateUnwritten = UndoCurrent != 0;
        throw;
    }
}

void TakeRingSnapshotTellingFailure() {
    try {
        TakeRingSnapshot();
    } catch (const std::exception& e) {
        if (SnapshotFailureTold) return;
        SnapshotFailureTold = true;
        MessageDlg(std::string(e.what()) +
                       "\n\nTant que les copies de l'\xE9tat ne peuvent pas \xEAtre enregistr\xE9" "es, "
                       "les modifications ne peuvent pas \xEAtre annul\xE9" "es.",
                   mtWarning, TMsgDlgButtons{mbOK});
    }
}

void InstallUndoRing() { UndoSnapshotTaker() = TakeRingSnapshotTellingFailure; }

void EndUndoRing() { ReleaseUndoFolder(); }

void UndoLastChange() {
    if (UndoCurrent == 0) return;
    if (CurrentStateUnwritten) {
        MoveTo(UndoCurrent);
        return;
    }
    if (UndoCurrent == UndoOldest) return;
    MoveTo(Predecessor(UndoCurrent));
}

void RedoLastChange() {
    if (UndoCurrent == 0 || UndoCurrent == UndoNewest) return;
    MoveTo(Successor(UndoCurrent));
}
