// Localized texts of the installer: catalog lookups and the two message
// slots for installer result codes and package-manager codes.
#include "installation.h"

#include <cstdio>
#include <iterator>

#include "ccmessagecatalog.h"

namespace {

const char* const kUnknownStringId = "__unknown_string_id__";

// Keys of the installer results kInstallSuccess.., in code order.
const char* const kResultKeys[] = {
    "SID_INSTALL_SUCCESS",
    "SID_INSTALL_FAIL_CMDLINE",
    "SID_INSTALL_NO_FILES_ERR",
    "SID_INSTALL_ERR_FPM_SETREG",
    "SID_INSTALL_ERR_FPM",
    "SID_INSTALL_FAIL_AGREEMENT",
    "SID_INSTALL_FAIL_SYSREQS",
    "SID_INSTALL_FAIL_PERMISSIONS",
    "SID_INSTALL_FAIL_TARGETDIR",
    "SID_INSTALL_FAIL_RETIEVE_PREVIOUS_INSTALL_DIR",
    "SID_INSTALL_ERR_SAME_VERSION",
    "SID_INSTALL_MAKE_DIR",
    "SID_INSTALL_FAIL_READ_LICENSE_FILE",
    "SID_INSTALL_USER_CANCEL",
    "SID_INSTALL_FAIL_PORT_NUMBER",
    "SID_INSTALL_FAIL_ALL_PORTS_IN_USE_ERR",
    "SID_INSTALL_ABORT_NO_UPGRADEVERSION",
    "SID_UNINSTALL_SUCCESS",
    "SID_UNINSTALL_FAILURE",
    "SID_UNINSTALL_FAIL_PERMISSIONS",
    "SID_UNINSTALL_USER_CANCEL",
    "SID_UNINSTALL_NOT_FOUND",
    "SID_COMPLETE_UNINSTALL_FAILED",
    "SID_PORT_OUT_OF_RANGE",
    "SID_PORT_IN_USE",
    "SID_INVALID_TARGET_DRIVE",
    "SID_INSTALL_ERR_FPM_CONFLICT",
    "SID_INSTALL_ERR_FPM_CONFLICT_USER_CANCEL",
    "SID_INSTALL_NO_PACKAGES_ERR",
    "SID_UNINSTALL_UNABLE_TO_REMOVE_TARGET_DIR",
    "SID_UPGRADE_INSTALL_NOT_POSSIBLE",
    "SID_INCOMPLETE_UNINSTALL",
    "SID_INSTALL_ERR_REGISTRY_DAMAGED",
};
// Adding a result code at the end without its key, or a key without its code, stops the build
// here. Two keys in the wrong order would still compile and give the wrong text.
static_assert(std::size(kResultKeys) == kInstallErrRegistryDamaged - kInstallSuccess + 1);

// Keys of the package-manager codes 0..34, in code order.
const char* const kFPMKeys[] = {
    "SID_FPM_ERR_OK",
    "SID_FPM_ERR_MEMORY",
    "SID_FPM_ERR_ARGUMENT",
    "SID_FPM_ERR_EOF",
    "SID_FPM_ERR_IO",
    "SID_FPM_ERR_CORRUPT",
    "SID_FPM_ERR_UNSUPPORTED",
    "SID_FPM_ERR_NOTFOUND",
    "SID_FPM_ERR_FILECOLLISION",
    "SID_FPM_ERR_PERMISSIONS",
    "SID_FPM_ERR_NOUSER",
    "SID_FPM_ERR_NOGROUP",
    "SID_FPM_ERR_DEPENDENCY",
    "SID_FPM_ERR_ALREADYINSTALLED",
    "SID_FPM_ERR_UPGRADE",
    "SID_FPM_ERR_DOWNGRADE",
    "SID_FPM_ERR_BUSY",
    "SID_FPM_ERR_SCRIPTFAILED",
    "SID_FPM_ERR_NODEVICE",
    "SID_FPM_ERR_NOLANGUAGE",
    "SID_FPM_ERR_NOSPACE",
    "SID_FPM_ERR_COMMITFAIL",
    "SID_FPM_ERR_ROLLBACKFAIL",
    "SID_FPM_ERR_EXISTS",
    "SID_FPM_ERR_PLATFORM",
    "SID_FPM_ERR_ABORTED",
    "SID_FPM_ERR_BADSIG",
    "SID_FPM_ERR_WRONGTYPE",
    "SID_FPM_ERR_WRONGATTRIBUTES",
    "SID_FPM_ERR_WRONGLINK",
    "SID_FPM_ERR_DOWNLOAD",
    "SID_FPM_ERR_INTERNAL",
    "SID_FPM_ERR_OBSOLETE",
    "SID_FPM_ERR_CONFLICT",
    "SID_FPM_ERR_REINSTALL",
};

// The codes need not start at 0, so the distance from kInstallSuccess is the index:
// kInstallSuccess + 3 gives "SID_INSTALL_ERR_FPM_SETREG". Install and uninstall results share the
// table, and codes outside it get the key for an unknown error.
const char* ResultKey(int code)
{
    int index = code - kInstallSuccess;
    if (index < 0 || index >= static_cast<int>(std::size(kResultKeys)))
        return "SID_UNKNOWN_INSTALL_ERROR";
    return kResultKeys[index];
}

// The codes start at 0 and index the table directly: 16 gives "SID_FPM_ERR_BUSY" and 35 is already
// unknown. No build check ties this table to the codes, so its order must be kept by hand.
const char* FPMKey(int code)
{
    // One unsigned bound: negative codes fall outside as well.
    if (static_cast<unsigned>(code) >= std::size(kFPMKeys))
        return "SID_FPM_ERR_UNKNOWN";
    return kFPMKeys[code];
}

}  // namespace

// The old text of out is dropped before the lookup, so sid and locFile must not point into it.
void Installation::GetString(CcString* out, const char* sid, const char* locFile)
{
    out->Free();
    *out = CcLookupMessage("install", sid, kUnknownStringId, locFile);
}

// The texts here are fixed English because the localized ones would have to come from the very
// file that cannot be read. The message goes to stderr as well as to the log, so it is seen
// without opening the log.
bool Installation::CheckStringFile()
{
    if (CcMessageFileReadable(GetLocFilePath()))
        return true;
    std::fprintf(stderr, "Setup cannot read its string file %s: it is missing, no file, or unreadable.\n",
                 GetLocFilePath());
    std::fflush(stderr);
    Log("Setup cannot read its string file %s: it is missing, no file, or unreadable.\n", GetLocFilePath());
    return false;
}

// Stores the text for GetResultMessage and logs it at once. Each call replaces the previous text,
// and RunInstall makes one for success as well as for failure.
void Installation::SetResultMessage(int code)
{
    GetString(&m_resultTexts.result, ResultKey(code), GetLocFilePath());
    Log("%s\n", m_resultTexts.result.GetBuffer());
}

// The package manager's text has a slot of its own, so it can stand beside the installer's result
// without overwriting it.
void Installation::SetFPMErrorMessage(int fpmCode)
{
    GetString(&m_resultTexts.fpm, FPMKey(fpmCode), GetLocFilePath());
    Log("%s\n", m_resultTexts.fpm.GetBuffer());
}

// Null means that no text has been stored yet. Otherwise the pointer leads into the stored string,
// so it should not be kept across another SetResultMessage.
const char* Installation::GetResultMessage() const
{
    return m_resultTexts.result.Length() ? m_resultTexts.result.GetBuffer() : nullptr;
}

const char* Installation::GetFPMErrorMessage() const
{
    return m_resultTexts.fpm.Length() ? m_resultTexts.fpm.GetBuffer() : nullptr;
}

// Logs one removal failure and leaves both message slots untouched, so a run can report several
// packages this way and still keep its final result text.
void Installation::LogRemovalFailure(const char* name, int code, const FPMResultList& results, int32_t firstRow)
{
    const FPMResult* row = FailingRow(code, results, firstRow);
    // FailingRow may find no row, or one without a file. The field then stays empty but keeps its
    // semicolons, as in "Uninstall of name failed;;message", so the line always has the same three
    // parts.
    const char* file = row != nullptr && row->file.Length() > 0 ? row->file.GetBuffer() : "";
    CcString message;
    GetString(&message, FPMKey(code), GetLocFilePath());
    Log("Uninstall of %s failed;%s;%s\n", name, file, message.GetBuffer());
}
