// The result pages' headers: what the run came to (finished, cancelled by
// the user, or ended before it was done), as message keys.
#pragma once

const char* InstallResultHeader(int status);
const char* UninstallResultHeader(int status);
