#pragma once
// The start of a program: its windows created in order, then the message loop.
struct ProgramDescription;

// Makes the program the running one: puts the drawing state back to its start, installs
// the program's description, its undefined value, the redraw steps, the life-cycle hooks
// and the marker of unreadable texts. Raises std::logic_error when a required entry of
// these tables is left empty (application/table_check.h).
void PrepareProgram(const ProgramDescription& program);

// Creates the windows in this order, each bound to its global: Form1 (the main window),
// then the dialogs Form2 .. Form9. Creating a window runs its OnCreate at once, so Form1's
// runs before any dialog exists. Nothing is drawn before the last dialog exists. Needs an
// initialised Application and a prepared program.
void CreateProgramWindows();

// Forgets the windows once the application has destroyed them.
void ForgetProgramWindows();
// Destroys the windows (their OnDestroy first, newest first), then forgets them.
void DestroyProgramWindows();

// The program block: initialises the application, creates the windows, runs the message
// loop until the main window closes. Returns the process exit code: 1 when a table is left
// unfilled (shown in a message box), else 0.
int RunApplication(const ProgramDescription& program, int argc, char** argv);
