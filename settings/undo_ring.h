#pragma once
// The undo ring: forty snapshots of the whole state, the settings files bak1.fct ..
// bak40.fct in the folder of this run's snapshots (see undo_folder.h). A snapshot equal to
// the current state is not a step of its own. Undo and redo step only onto snapshots that
// this run has written: before the first one they do nothing.
#include <cstdint>
#include <filesystem>

inline constexpr std::int32_t UndoSlotCount = 40;

extern std::int32_t UndoCurrent;  // slot of the current state, 0 before the first snapshot
extern std::int32_t UndoNewest;   // slot of the newest state, the limit of redo
extern std::int32_t UndoOldest;   // slot of the oldest state still reachable, the limit of undo

// The file of slot 1 .. 40.
std::filesystem::path UndoSlotFile(std::int32_t slot);

// Forgets every step (a new run): the three indexes back to 0, the snapshot folder given
// up, a failure not told yet.
void ResetUndoRing();
// Takes a snapshot of the current state; raises on a failure. The first snapshot written
// in a run is the oldest state that undo leads back to.
void TakeRingSnapshot();
// Takes a snapshot; the first failure of a run is told to the user in a message, the
// later ones are silent.
void TakeRingSnapshotTellingFailure();
// Makes the ring the taker of SaveUndoSnapshot.
void InstallUndoRing();
// The end of the run: the snapshot folder is given up (see ReleaseUndoFolder).
void EndUndoRing();

// Ctrl+Z: loads the previous state (nothing at the oldest) and brings the windows up to
// date. Ctrl+Y: the same towards the newest state.
void UndoLastChange();
void RedoLastChange();
