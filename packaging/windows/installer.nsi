; The per-user installer: no administrator rights, Japanese pages, a Start-menu entry, an update
; in place of the installed version, and an uninstaller that takes away exactly what was put in
; place. Built by packaging/windows/make_installer.sh, which passes VERSION, FILES_DIR (the portable
; folder), FILES_NSH (its file list as the two macros INSTALL_FILES and UNINSTALL_FILES), NAMES_NSH
; (the product's names from packaging/names.env, as defines), SIZE_KB and OUT_FILE, and
; SIGN_COMMAND when the files are signed.
Unicode true
; A 64-bit installer: the program is 64-bit anyway, and a 64-bit-only Wine can run it too.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!ifndef VERSION | FILES_DIR | FILES_NSH | NAMES_NSH | SIZE_KB | OUT_FILE
    !error "VERSION, FILES_DIR, FILES_NSH, NAMES_NSH, SIZE_KB and OUT_FILE must be defined"
!endif
; A signed build signs the uninstaller too, before it goes into the installer: SIGN_COMMAND is
; defined only then.
!ifdef SIGN_COMMAND
    !uninstfinalize '"${SIGN_COMMAND}" "%1"' = 0
!endif
!include "${FILES_NSH}"
!include "${NAMES_NSH}"
!include "MUI2.nsh"
!include "LogicLib.nsh"

!define APP_ID "${PRODUCT_ID}"
!define APP_NAME "${PRODUCT_NAME_JA}"
!define APP_EXE "${PRODUCT_ID}.exe"
!define PUBLISHER "${PRODUCT_VENDOR}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define SHORTCUT "$SMPROGRAMS\${APP_NAME}.lnk"
!define GUIDE_SHORTCUT "$SMPROGRAMS\${PRODUCT_GUIDE_TITLE}.lnk"

Name "${APP_NAME}"
BrandingText "${APP_NAME} ${VERSION}"
OutFile "${OUT_FILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${APP_ID}"
; An update goes where the last install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP_NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP_NAME} セットアップ"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

Section
    ; An update first takes the installed version away with that version's own uninstaller, run in
    ; place and waited for, wherever it was installed: it removes exactly the files it put there,
    ; so none that the new version no longer ships stays behind, and the user's own files stay.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ExecWait '"$0\uninstall.exe" /S _?=$0'
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}
    !insertmacro INSTALL_FILES
    WriteUninstaller "$INSTDIR\uninstall.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    ; No "Start in": the program opens its dialogs in the user's documents, looked up as it runs,
    ; so a folder fixed now could only go stale. The finish page's start runs from the program's.
    StrCpy $OUTDIR ""
    CreateShortCut "${SHORTCUT}" "$INSTDIR\${APP_EXE}"
    CreateShortCut "${GUIDE_SHORTCUT}" "$INSTDIR\${PRODUCT_GUIDE_PAGE}"
    SetOutPath "$INSTDIR"
SectionEnd

Section "Uninstall"
    !insertmacro UNINSTALL_FILES
    Delete "$INSTDIR\uninstall.exe"
    ; Not recursive: anything the user put there stays, and so does the folder then.
    RMDir "$INSTDIR"
    Delete "${SHORTCUT}"
    Delete "${GUIDE_SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
