#pragma once

/// Makes the program's question windows (message boxes and the question box) the service
/// that every question and message goes through, unless a scripted one is put in place.
void InstallWindowDialogs();
