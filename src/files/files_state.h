#pragma once
// State of the files subsystem.

struct FilesState {};
