; The per-user installer: no administrator rights, Japanese pages, a Start-menu entry, an update
; in place of the installed version that either happens whole or not at all, and an uninstaller
; that takes away exactly what was put in place. Built by packaging/windows/make_installer.sh, which
; passes VERSION, FILES_DIR (the portable folder), FILES_NSH (its file list as the macros
; INSTALL_FILES, CHECK_FILES and UNINSTALL_FILES), NAMES_NSH (the product's names from
; packaging/names.env, as defines), SIZE_KB and OUT_FILE, and SIGN_COMMAND when the files are
; signed.
;
; Its exit codes, which the deployment guide lists for IT (0, 1 and 2 are NSIS's own):
;   0  installed
;   1  cancelled by the user (only with the pages shown)
;   2  aborted by NSIS itself
;   3  the program is running: with /S at once, with the pages shown when the user chose Cancel at
;      the prompt to close it; nothing was changed
;   4  a file or folder could not be written (held open by another program, in the way, or the disk
;      full): everything was taken back, so the installed version is as it was, and after a failed
;      first install nothing is left
;   5  installed, but the Start-menu entry or the Settings > Apps entry could not be written after
;      the files were in place (checked beforehand, so only something that changes during the run)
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

!define EXIT_RUNNING 3
!define EXIT_NOT_WRITTEN 4
!define EXIT_NOT_REGISTERED 5
; The new version is written beside the install folder and swapped in by renaming, which Windows
; does whole or not at all on one volume; the installed one waits beside it until the new one is in
; place.
!define STAGE_SUFFIX ".installing"
!define PREVIOUS_SUFFIX ".previous"
; Made in the staging folder first: a staging folder that an interrupted run left is known as ours
; by it, and removed, where a folder of that name without it is someone else's and kept. A folder,
; as archive tools list a file the installer creates among the files it installs.
!define STAGE_MARK "${APP_ID}.staging"

; Where the Settings > Apps entry says the installed version is, or nothing.
Var Installed
; The install folder, kept while $INSTDIR points at the staging folder.
Var Target
Var Stage
Var Previous
; What a failure must take back: nothing yet (""), the staging folder ("stage"), or that and the
; installed version moved aside ("swap"). Nothing once the new version is in place.
Var Undo
; The file or folder that could not be written, for the message.
Var Failed
; The file that Writable looks at, and its answer: 1 when it may be replaced.
Var Path
Var Free

; A file that cannot be created is not skipped silently, nor asked about: it sets the error flag,
; which each step checks. A write that fails part-way (the disk full) aborts the section by itself.
SetOverwrite try

!macro STAGE_FOLDER DIR
    StrCpy $Failed "${DIR}"
    ClearErrors
    SetOutPath "${DIR}"
    Call StopOnError
!macroend
!macro STAGE_FILE DIR NAME SOURCE
    StrCpy $Failed "${DIR}\${NAME}"
    File "${SOURCE}"
    Call StopOnError
!macroend
!macro CHECK_REPLACEABLE PATH
    StrCpy $Path "${PATH}"
    Call CheckReplaceable
!macroend

; Whether $Path may be replaced: Windows lets no one open a file for writing while a program runs
; from it, has it loaded or holds it open denying writes, so an open for writing, closed at once
; and changing nothing, tells without a list of processes. A missing file is free.
Function Writable
    StrCpy $Free 1
    ${If} ${FileExists} $Path
        ClearErrors
        FileOpen $0 $Path a
        ${If} ${Errors}
            StrCpy $Free 0
        ${Else}
            FileClose $0
        ${EndIf}
    ${EndIf}
FunctionEnd

; The program $Path must not run while its files are replaced: the user is asked to close it, and
; may cancel; with /S the install stops at once.
Function WaitUntilClosed
  retry:
    Call Writable
    ${If} $Free == 0
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${APP_NAME}が起動しています。$\r$\n$\r$\n${APP_NAME}を終了してから［再試行］を押してください。［キャンセル］を押すと、何も変えずにインストールをやめます。" \
            /SD IDCANCEL IDRETRY retry
        DetailPrint "${APP_NAME}が起動しているため、インストールをやめました: $Path"
        SetErrorLevel ${EXIT_RUNNING}
        Abort
    ${EndIf}
FunctionEnd

Function CheckReplaceable
    Call Writable
    ${If} $Free == 0
        StrCpy $Failed $Path
        Call Fail
    ${EndIf}
FunctionEnd

; A Start-menu entry that exists must be writable, and one that does not must be creatable, before
; anything is changed: they are written only once the new version is in place.
Function CheckShortcut
    ${If} ${FileExists} $Path
        Call CheckReplaceable
    ${Else}
        ClearErrors
        FileOpen $0 $Path w
        ${If} ${Errors}
            StrCpy $Failed $Path
            Call Fail
        ${EndIf}
        FileClose $0
        Delete $Path
    ${EndIf}
FunctionEnd

; Puts back what was changed: the installed version where it was, no staging folder. Once only.
Function TakeBack
    StrCpy $INSTDIR $Target
    ${If} $Undo == swap
        Rename "$Previous" "$INSTDIR"
    ${EndIf}
    ${If} $Undo != ""
        ; Not from inside the folder to be removed.
        SetOutPath "$TEMP"
        RMDir /r "$Stage"
        StrCpy $Undo ""
    ${EndIf}
FunctionEnd

Function TellNotWritten
    SetErrorLevel ${EXIT_NOT_WRITTEN}
    DetailPrint "書き込めなかったため、インストールをやめて元に戻しました: $Failed"
    MessageBox MB_OK|MB_ICONSTOP \
        "次のファイルかフォルダーに書き込めなかったため、インストールをやめて、変更をすべて元に戻しました。$\r$\n$\r$\n$Failed$\r$\n$\r$\nほかのプログラムがこのファイルを開いていないか、ディスクに空きがあるかを確かめてから、もう一度インストールしてください。" \
        /SD IDOK
FunctionEnd

; $Failed could not be written: everything is taken back and the install ends.
Function Fail
    Call TakeBack
    Call TellNotWritten
    Abort
FunctionEnd

Function StopOnError
    ${If} ${Errors}
        Call Fail
    ${EndIf}
FunctionEnd

; A write that failed part-way ends the section by itself, with NSIS's own message: taken back here.
Function .onInstFailed
    ${If} $Undo != ""
        Call TakeBack
        Call TellNotWritten
    ${EndIf}
FunctionEnd

; Moves what is left in a folder of the previous install (pushed second) into its counterpart in
; the new one (pushed first), entry by entry, and removes the folder once empty: the user's own
; files stay where the user put them. A name that the new version uses stays behind, in its folder.
Function MoveBack
    Exch $R0
    Exch
    Exch $R1
    Push $R2
    Push $R3
    FindFirst $R2 $R3 "$R0\*.*"
    ${DoWhile} $R3 != ""
        ${If} $R3 != "."
        ${AndIf} $R3 != ".."
            ${If} ${FileExists} "$R0\$R3\*.*"
            ${AndIf} ${FileExists} "$R1\$R3\*.*"
                Push "$R1\$R3"
                Push "$R0\$R3"
                Call MoveBack
            ${ElseIfNot} ${FileExists} "$R1\$R3"
                Rename "$R0\$R3" "$R1\$R3"
            ${EndIf}
        ${EndIf}
        FindNext $R2 $R3
    ${Loop}
    FindClose $R2
    RMDir $R0
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

Section
    ReadRegStr $Installed HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $Target $INSTDIR
    StrCpy $Stage "$INSTDIR${STAGE_SUFFIX}"
    StrCpy $Previous "$INSTDIR${PREVIOUS_SUFFIX}"

    ; Nothing is changed before all is known to be free: the program closed, wherever it is, each
    ; file to be replaced writable, the Start-menu entries too, and the two folders beside free.
    StrCpy $Path "$INSTDIR\${APP_EXE}"
    Call WaitUntilClosed
    ${If} $Installed != ""
    ${AndIf} $Installed != $INSTDIR
        StrCpy $Path "$Installed\${APP_EXE}"
        Call WaitUntilClosed
    ${EndIf}
    !insertmacro CHECK_FILES "$INSTDIR"
    !insertmacro CHECK_REPLACEABLE "$INSTDIR\uninstall.exe"
    StrCpy $Path "${SHORTCUT}"
    Call CheckShortcut
    StrCpy $Path "${GUIDE_SHORTCUT}"
    Call CheckShortcut
    ; A staging folder with our mark is what an interrupted run left; anything else of either name
    ; is not ours to remove. A previous install left beside may hold the user's files: it is kept.
    ${If} ${FileExists} "$Stage\${STAGE_MARK}"
        RMDir /r "$Stage"
    ${EndIf}
    ${If} ${FileExists} "$Stage"
        StrCpy $Failed "$Stage"
        Call Fail
    ${ElseIf} ${FileExists} "$Previous"
        StrCpy $Failed "$Previous"
        Call Fail
    ${EndIf}

    ; The new version, whole, in the staging folder, written through $INSTDIR pointed there: an
    ; archive tool that lists the installer's files then shows them as they are installed.
    StrCpy $Undo stage
    StrCpy $INSTDIR $Stage
    !insertmacro STAGE_FOLDER "$INSTDIR"
    StrCpy $Failed "$INSTDIR\${STAGE_MARK}"
    CreateDirectory "$INSTDIR\${STAGE_MARK}"
    Call StopOnError
    !insertmacro INSTALL_FILES "$INSTDIR"
    StrCpy $Failed "$INSTDIR\uninstall.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    Call StopOnError
    StrCpy $INSTDIR $Target

    ; The swap. No folder being renamed may be this process's working folder.
    SetOutPath "$TEMP"
    ${If} ${FileExists} "$INSTDIR"
        StrCpy $Failed "$INSTDIR"
        ClearErrors
        Rename "$INSTDIR" "$Previous"
        Call StopOnError
        StrCpy $Undo swap
    ${EndIf}
    StrCpy $Failed "$INSTDIR"
    ClearErrors
    Rename "$Stage" "$INSTDIR"
    Call StopOnError
    StrCpy $Undo ""
    RMDir "$INSTDIR\${STAGE_MARK}"

    ; The installed version taken away by its own uninstaller, which removes exactly the files it
    ; put there, so none that the new version no longer ships stays behind; the rest is the user's.
    ${If} ${FileExists} "$Previous"
        ${If} $Installed == $INSTDIR
        ${AndIf} ${FileExists} "$Previous\uninstall.exe"
            ExecWait '"$Previous\uninstall.exe" /S _?=$Previous'
            Delete "$Previous\uninstall.exe"
        ${EndIf}
        Push "$INSTDIR"
        Push "$Previous"
        Call MoveBack
        ${If} ${FileExists} "$Previous"
            DetailPrint "移せなかったファイルが残っています: $Previous"
        ${EndIf}
    ${EndIf}
    ; Installed elsewhere before: removed there, in place, where the user's files stay.
    ${If} $Installed != ""
    ${AndIf} $Installed != $INSTDIR
    ${AndIf} ${FileExists} "$Installed\uninstall.exe"
        ExecWait '"$Installed\uninstall.exe" /S _?=$Installed'
        Delete "$Installed\uninstall.exe"
        RMDir "$Installed"
    ${EndIf}

    ClearErrors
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
    ${If} ${Errors}
        DetailPrint "スタートメニューか「設定」の「アプリ」の項目を書き込めませんでした。"
        MessageBox MB_OK|MB_ICONEXCLAMATION \
            "${APP_NAME} ${VERSION}をインストールしましたが、スタートメニューの項目か、「設定」の「アプリ」の項目を書き込めませんでした。もう一度インストールしてください。" \
            /SD IDOK
        SetErrorLevel ${EXIT_NOT_REGISTERED}
    ${EndIf}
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
