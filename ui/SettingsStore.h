#pragma once
// The six settings in the per-user store: the key "Software\Varnik for Window" in the
// current user's registry on Windows, an INI file "Varnik for Window.ini" in the user's
// configuration folder elsewhere ($XDG_CONFIG_HOME, else ~/.config). One section,
// "Varnik", holds the six values, all as text. The store is opened for one pass of reading
// or writing and closed right after it.

#include "ui/OptionSettings.h"

#include <QString>

// The data directory, kept and written back but used by nothing, beside the five options.
struct TVarnikSettings {
    QString DataDirectory = QStringLiteral("C:\\");
    TOptionSettings Options;
};

// Reads "Data Directory", "ShowAlign", "ShowDLPMatrices", "ShowKappaTable", "OutputWidth"
// and "TieRule", in that order. A value that is missing, not text, or (for a number or a
// Boolean) not a whole 32-bit number keeps its default; a Boolean is true for any whole
// number other than 0. Values are not range-checked. Never throws.
TVarnikSettings ReadVarnikSettings();

// Writes the six values in the same order: the directory as it is, the Booleans as "1" or
// "0", the numbers in decimal. False when the store could not be written. Never throws.
bool WriteVarnikSettings(const TVarnikSettings& values);
