#pragma once
// The folder that holds the undo snapshots of this run. The first program running in a
// start directory holds "sauve"; a program started there while another one runs keeps its
// snapshots apart, in a folder of its own ("sauve/2", "sauve/3", ...), removed with its
// snapshots when the program ends. A folder is held through a lock on its file "verrou",
// which the system gives back when the program ends, also when it dies: the folder of a
// program that no longer runs is taken again by the next one, whose snapshots overwrite
// the old ones before they are read.
#include <filesystem>

// The folder held by this run, or "sauve" of the start directory while none is held.
std::filesystem::path UndoFolder();

// The folder held by this run; takes one first, creating it owner-only (the snapshots hold
// the FTP password) when missing. Raises EInOutError when no folder can be created or held.
std::filesystem::path HoldUndoFolder();

// Ends the hold: a folder of its own is removed with the snapshots in it; "sauve" stays as
// it is, for the next run. Nothing when no folder is held.
void ReleaseUndoFolder();
