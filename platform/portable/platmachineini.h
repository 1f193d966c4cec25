// platmachineini.h - machine.ini's text apart from the file: the settings it
// gives and the text a new machine is seeded with (the section and key names
// are platmachine.h's ini::).
#pragma once

#include <string>

#include "platmachine.h"

namespace plat {

class IniFile;

// The settings of the file; what it leaves out keeps the default
// (computerName stays empty without a "ComputerName": the host's is the
// caller's to give).
MachineSettings MachineSettingsFromIni(const IniFile& f);

// The text a new machine.ini starts with.
std::string DefaultMachineIniText(const std::string& computerName, const std::string& userLocale);

} // namespace plat
