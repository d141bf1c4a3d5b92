#pragma once
// The program's icon MAINICON lives among the compiled-in resources of this
// library; this makes it known before TApplication::Initialize looks for it.
void RegisterProgramIcon();
