; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of the Corvane Programmer, a 64-bit program: the programs with their
; libraries and licence, a Start-menu shortcut, *.sim files that open in the window, corvane on
; PATH when asked, and an uninstaller, for all users of the computer or for the current user alone.
; makensis -DVERSION=6.74 -DSTAGE=<folder of scripts/windows-stage.sh> -DICON=<corvane.ico>
;          -DOUTFILE=<setup.exe> corvane.nsi
; Silent: setup.exe /S [/AllUsers | /CurrentUser] [/AddToPath] [/D=folder]

; A 64-bit installer: it runs where only 64-bit programs do, and Windows keeps its registry
; entries where 64-bit programs look for them rather than under WOW6432Node.
Target amd64-unicode
!define APP_NAME "Corvane Programmer"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane_Programmer"
!define PROG_ID "Corvane.SimFile"
!define USER_ENVIRONMENT "Environment"
!define MACHINE_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma

; All users (an administrator's installation under Program Files) or only the current user (under
; the user's own programs folder, without administrator rights); the user chooses.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Corvane Programmer"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include StrFunc.nsh
!include WinMessages.nsh
!include x64.nsh
${UnStrRep}
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Corvane_Programmer.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Programs" programs
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    ; The uninstaller beside the programs also tells them that they are installed: their
    ; settings then live in %APPDATA%\corvane rather than beside them.
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\Corvane_Programmer.exe"

    ; *.sim files open in the window. A type that another program has made its own stays so;
    ; ours is then one more offered under "Open with".
    WriteRegStr SHCTX "Software\Classes\${PROG_ID}" "" "Corvane alarm unit settings"
    WriteRegStr SHCTX "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\Corvane_Programmer.exe,0"
    WriteRegStr SHCTX "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\Corvane_Programmer.exe" "%1"'
    WriteRegStr SHCTX "Software\Classes\.sim\OpenWithProgids" "${PROG_ID}" ""
    ClearErrors
    ReadRegStr $0 SHCTX "Software\Classes\.sim" ""
    ${If} $0 == ""
        WriteRegStr SHCTX "Software\Classes\.sim" "" "${PROG_ID}"
    ${EndIf}
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Corvane Programmer developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Corvane_Programmer.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ; In kilobytes, for the Size column of Apps.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; As command-line tools offer it: off unless chosen (or /AddToPath given).
Section /o "Add corvane to PATH" path
    Call read_path
    Pop $0
    ${If} $0 == "?"
        DetailPrint "PATH is longer than this installer can change safely: left as it is"
        Return
    ${EndIf}
    ; Already there (an earlier installation's): not added twice.
    ${StrStr} $1 ";$0;" ";$INSTDIR;"
    ${If} $1 != ""
        Return
    ${EndIf}
    ${If} $0 == ""
        StrCpy $0 "$INSTDIR"
    ${Else}
        StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
    ${If} $MultiUser.InstallMode == "AllUsers"
        WriteRegExpandStr HKLM "${MACHINE_ENVIRONMENT}" "Path" "$0"
    ${Else}
        WriteRegExpandStr HKCU "${USER_ENVIRONMENT}" "Path" "$0"
    ${EndIf}
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "AddedToPath" 1
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

LangString DESC_programs ${LANG_ENGLISH} "The window program, the command-line programmer corvane and what they need."
LangString DESC_path ${LANG_ENGLISH} "Lets a console run corvane by its name."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${programs} $(DESC_programs)
    !insertmacro MUI_DESCRIPTION_TEXT ${path} $(DESC_path)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; The environment's PATH of this installation's users (all users or the current one) on the stack:
; "?" where it cannot be read whole (longer than the installer's strings), so that it is never
; written back cut short.
!macro READ_PATH un
Function ${un}read_path
    ClearErrors
    ${If} $MultiUser.InstallMode == "AllUsers"
        ReadRegStr $1 HKLM "${MACHINE_ENVIRONMENT}" "Path"
    ${Else}
        ReadRegStr $1 HKCU "${USER_ENVIRONMENT}" "Path"
    ${EndIf}
    ${If} ${Errors}
        ; Either there is no PATH of that kind yet, or it is too long to be read.
        StrCpy $2 0
        StrCpy $1 ""
        ${Do}
            ${If} $MultiUser.InstallMode == "AllUsers"
                EnumRegValue $3 HKLM "${MACHINE_ENVIRONMENT}" $2
            ${Else}
                EnumRegValue $3 HKCU "${USER_ENVIRONMENT}" $2
            ${EndIf}
            ${If} $3 == ""
                ${Break}
            ${EndIf}
            ${If} $3 == "Path"
                StrCpy $1 "?"
                ${Break}
            ${EndIf}
            IntOp $2 $2 + 1
        ${Loop}
    ${Else}
        StrLen $2 "$1;$INSTDIR"
        ${If} $2 >= ${NSIS_MAX_STRLEN}
            StrCpy $1 "?"
        ${EndIf}
    ${EndIf}
    Push $1
FunctionEnd
!macroend
!insertmacro READ_PATH ""
!insertmacro READ_PATH "un."

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${APP_NAME} needs 64-bit Windows."
        Abort
    ${EndIf}
    SetRegView 64
    !insertmacro MULTIUSER_INIT
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AddToPath" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${path}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

; Only what the installer laid down goes: settings and backups are the user's and stay.
Section "Uninstall"
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "AddedToPath"
    ${If} $0 == 1
        Call un.read_path
        Pop $0
        ${If} $0 != "?"
            ; The folder goes wherever it stands in the list, and only as a whole entry: one
            ; whose name merely begins with it stays.
            ${UnStrRep} $0 ";$0;" ";$INSTDIR;" ";"
            StrCpy $0 $0 "" 1
            StrCpy $0 $0 -1
            ${If} $MultiUser.InstallMode == "AllUsers"
                ${If} $0 == ""
                    DeleteRegValue HKLM "${MACHINE_ENVIRONMENT}" "Path"
                ${Else}
                    WriteRegExpandStr HKLM "${MACHINE_ENVIRONMENT}" "Path" "$0"
                ${EndIf}
            ${ElseIf} $0 == ""
                DeleteRegValue HKCU "${USER_ENVIRONMENT}" "Path"
            ${Else}
                WriteRegExpandStr HKCU "${USER_ENVIRONMENT}" "Path" "$0"
            ${EndIf}
            SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
        ${EndIf}
    ${EndIf}
    ReadRegStr $0 SHCTX "Software\Classes\.sim" ""
    ${If} $0 == "${PROG_ID}"
        DeleteRegValue SHCTX "Software\Classes\.sim" ""
    ${EndIf}
    DeleteRegValue SHCTX "Software\Classes\.sim\OpenWithProgids" "${PROG_ID}"
    DeleteRegKey /ifempty SHCTX "Software\Classes\.sim\OpenWithProgids"
    DeleteRegKey /ifempty SHCTX "Software\Classes\.sim"
    DeleteRegKey SHCTX "Software\Classes\${PROG_ID}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    Delete "$SMPROGRAMS\${APP_NAME}.lnk"
    Delete "$INSTDIR\platforms\qwindows.dll"
    RMDir "$INSTDIR\platforms"
    Delete "$INSTDIR\styles\qwindowsvistastyle.dll"
    RMDir "$INSTDIR\styles"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\Corvane_Programmer.exe"
    Delete "$INSTDIR\corvane.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
