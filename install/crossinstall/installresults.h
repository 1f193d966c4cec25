// The installer's result codes, each named after the message key that shows
// it (installation_messages.cpp holds the keys in this order). A run's
// outcome is one of these; it is never the process exit code.
#pragma once

constexpr int kInstallSuccess = 100;                       // SID_INSTALL_SUCCESS
constexpr int kInstallFailCmdline = 101;                   // SID_INSTALL_FAIL_CMDLINE
constexpr int kInstallNoFilesErr = 102;                    // SID_INSTALL_NO_FILES_ERR
constexpr int kInstallErrFpmSetreg = 103;                  // SID_INSTALL_ERR_FPM_SETREG
constexpr int kInstallErrFpm = 104;                        // SID_INSTALL_ERR_FPM
constexpr int kInstallFailAgreement = 105;                 // SID_INSTALL_FAIL_AGREEMENT
constexpr int kInstallFailSysreqs = 106;                   // SID_INSTALL_FAIL_SYSREQS
constexpr int kInstallFailPermissions = 107;               // SID_INSTALL_FAIL_PERMISSIONS
constexpr int kInstallFailTargetdir = 108;                 // SID_INSTALL_FAIL_TARGETDIR
constexpr int kInstallFailRetievePreviousInstallDir = 109; // SID_INSTALL_FAIL_RETIEVE_PREVIOUS_INSTALL_DIR
constexpr int kInstallErrSameVersion = 110;                // SID_INSTALL_ERR_SAME_VERSION
constexpr int kInstallMakeDir = 111;                       // SID_INSTALL_MAKE_DIR
constexpr int kInstallFailReadLicenseFile = 112;           // SID_INSTALL_FAIL_READ_LICENSE_FILE
constexpr int kInstallUserCancel = 113;                    // SID_INSTALL_USER_CANCEL
constexpr int kInstallFailPortNumber = 114;                // SID_INSTALL_FAIL_PORT_NUMBER
constexpr int kInstallFailAllPortsInUseErr = 115;          // SID_INSTALL_FAIL_ALL_PORTS_IN_USE_ERR
constexpr int kInstallAbortNoUpgradeversion = 116;         // SID_INSTALL_ABORT_NO_UPGRADEVERSION
constexpr int kUninstallSuccess = 117;                     // SID_UNINSTALL_SUCCESS
constexpr int kUninstallFailure = 118;                     // SID_UNINSTALL_FAILURE
constexpr int kUninstallFailPermissions = 119;             // SID_UNINSTALL_FAIL_PERMISSIONS
constexpr int kUninstallUserCancel = 120;                  // SID_UNINSTALL_USER_CANCEL
constexpr int kUninstallNotFound = 121;                    // SID_UNINSTALL_NOT_FOUND
constexpr int kCompleteUninstallFailed = 122;              // SID_COMPLETE_UNINSTALL_FAILED
constexpr int kPortOutOfRange = 123;                       // SID_PORT_OUT_OF_RANGE
constexpr int kPortInUse = 124;                            // SID_PORT_IN_USE
constexpr int kInvalidTargetDrive = 125;                   // SID_INVALID_TARGET_DRIVE
constexpr int kInstallErrFpmConflict = 126;                // SID_INSTALL_ERR_FPM_CONFLICT
constexpr int kInstallErrFpmConflictUserCancel = 127;      // SID_INSTALL_ERR_FPM_CONFLICT_USER_CANCEL
constexpr int kInstallNoPackagesErr = 128;                 // SID_INSTALL_NO_PACKAGES_ERR
constexpr int kUninstallUnableToRemoveTargetDir = 129;     // SID_UNINSTALL_UNABLE_TO_REMOVE_TARGET_DIR
constexpr int kUpgradeInstallNotPossible = 130;            // SID_UPGRADE_INSTALL_NOT_POSSIBLE
constexpr int kIncompleteUninstall = 131;                  // SID_INCOMPLETE_UNINSTALL
constexpr int kInstallErrRegistryDamaged = 132;            // SID_INSTALL_ERR_REGISTRY_DAMAGED
