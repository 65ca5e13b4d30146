; Per-user installer of Velmo Workspace: no administrator rights, installed into
; %LOCALAPPDATA%\Programs\Velmo Workspace, with a Start-menu shortcut and a registration that
; carry the application identifier, so that Windows shows the application's toasts.
; Built by packaging/windows/CMakeLists.txt (target velmo_installer) with these definitions:
;   VERSION     the project's version, major.minor.patch
;   APP_DIR     folder of velmo-workspace.exe and WebView2Loader.dll
;   HELPER      velmo-shortcut.exe, run at install time to write the shortcut
;   ICON        the product's icon file (.ico)
;   HEADER_BITMAP  the pages' header image, 150x57 BMP, drawn from the icon at build time
;   WIZARD_BITMAP  the welcome and finish pages' image, 164x314 BMP, likewise
;   RUNTIME_DOWNLOAD  where the user gets the WebView2 runtime (the application's dialog names
;               the same address)
;   NOTIFY_ICON the image Windows shows with the application's toasts (.png)
;   OUTFILE     the installer to write
Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!define PRODUCT "Velmo Workspace"
!define PUBLISHER "Dorvane"
!define APP_ID "com.dorvane.velmo"
!define EXE "velmo-workspace.exe"
!define LOADER "WebView2Loader.dll"
!define NOTIFY_IMAGE "velmo-workspace.png"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define WINDOW_CLASS "VelmoWorkspaceWindow"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define APP_ID_KEY "Software\Classes\AppUserModelId\${APP_ID}"
; The toast activator the notification centre starts or calls (shell/win32/toast_activator.h).
!define ACTIVATOR_CLSID "{DBE5C233-E3FE-4D18-B7A9-1977A28E78D0}"
!define ACTIVATOR_KEY "Software\Classes\CLSID\${ACTIVATOR_CLSID}"
; The WebView2 runtime's client key, per machine (32-bit view) and per user.
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An upgrade goes where the installed copy is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "velmo-workspace-setup-${VERSION}.exe"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

; Set by CheckWebView2Runtime: 1 while the runtime is missing, and the finish page's text.
Var RuntimeMissing
Var FinishText
; The uninstaller's data page: its check box, and whether the user ticked it.
Var RemoveDataBox
Var RemoveData

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_BITMAP}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
; "Start" is offered only when the program can start; without the runtime the page says where
; to get it instead.
!define MUI_FINISHPAGE_TEXT "$FinishText"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_LINK "Get the Microsoft Edge WebView2 Runtime"
!define MUI_FINISHPAGE_LINK_LOCATION "${RUNTIME_DOWNLOAD}"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH

UninstPage custom un.DataPageCreate un.DataPageLeave
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Closes a running copy and waits until the executable is free to replace or delete: its main
; window is asked to close, then the file is tried for writing (Windows refuses that while the
; program runs, also when only its start-up error dialog is open). Silent runs wait up to two
; minutes and then fail with exit status 2; interactive ones ask the user.
!macro DEFINE_CLOSE_RUNNING prefix
Function ${prefix}CloseRunningInstance
  FindWindow $0 "${WINDOW_CLASS}"
  ${DoWhile} $0 <> 0
    DetailPrint "Closing the running ${PRODUCT}"
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    ${If} $2 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r2, i 15000)'
      System::Call 'kernel32::CloseHandle(p r2)'
    ${Else}
      Sleep 1000
    ${EndIf}
    FindWindow $3 "${WINDOW_CLASS}"
    ${If} $3 == $0
      ${Break}
    ${EndIf}
    StrCpy $0 $3
  ${Loop}

  StrCpy $4 0
  ${DoWhile} ${FileExists} "$INSTDIR\${EXE}"
    ClearErrors
    FileOpen $5 "$INSTDIR\${EXE}" a
    ${IfNot} ${Errors}
      FileClose $5
      ${Break}
    ${EndIf}
    ${If} ${Silent}
      IntOp $4 $4 + 1
      ${If} $4 > 120
        DetailPrint "${PRODUCT} is still running"
        SetErrorLevel 2
        Quit
      ${EndIf}
      Sleep 1000
    ${ElseIf} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running. Close it, then choose Retry." IDCANCEL`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro DEFINE_CLOSE_RUNNING ""
!insertmacro DEFINE_CLOSE_RUNNING "un."

; The runtime counts as installed when its client key has a version ("pv") that is neither
; empty nor 0.0.0.0. Without it the program shows its own message on start; the installation
; goes ahead all the same.
Function CheckWebView2Runtime
  StrCpy $RuntimeMissing 0
  StrCpy $FinishText "${PRODUCT} is installed on this computer.$\r$\n$\r$\nClick Finish to close Setup."
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_CLIENT}" "pv"
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\${WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    DetailPrint "The Microsoft Edge WebView2 Runtime is not installed"
    StrCpy $RuntimeMissing 1
    StrCpy $FinishText "${PRODUCT} is installed. It starts once the Microsoft Edge WebView2 \
Runtime is installed too:$\r$\n$\r$\n${RUNTIME_DOWNLOAD}"
    MessageBox MB_OK|MB_ICONINFORMATION \
      "${PRODUCT} needs the Microsoft Edge WebView2 Runtime, which is not installed on this \
computer.$\r$\n$\r$\nGet the Evergreen runtime from Microsoft:$\r$\n${RUNTIME_DOWNLOAD}$\r$\n$\r$\n\
${PRODUCT} is installed now and starts once the runtime is there." /SD IDOK
  ${Else}
    DetailPrint "WebView2 Runtime $0"
  ${EndIf}
FunctionEnd

; The finish page: with the runtime, "Start" (ticked); without it, the address to get it from.
Function FinishPageShow
  ${If} $RuntimeMissing == 1
    ${NSD_Uncheck} $mui.FinishPage.Run
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${Else}
    ShowWindow $mui.FinishPage.Link ${SW_HIDE}
  ${EndIf}
FunctionEnd

Section "-${PRODUCT}"
  SetShellVarContext current
  Call CheckWebView2Runtime
  Call CloseRunningInstance

  SetOutPath "$INSTDIR"
  File "${APP_DIR}/${EXE}"
  File "${APP_DIR}/${LOADER}"
  File "/oname=${NOTIFY_IMAGE}" "${NOTIFY_ICON}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The shortcut carries the identifier the program shows its toasts under.
  InitPluginsDir
  File "/oname=$PLUGINSDIR\velmo-shortcut.exe" "${HELPER}"
  nsExec::ExecToLog '"$PLUGINSDIR\velmo-shortcut.exe" "${SHORTCUT}" "$INSTDIR\${EXE}" "${APP_ID}" "${PRODUCT}"'
  Pop $0
  ${If} $0 != 0
    DetailPrint "The shortcut helper failed ($0): a plain shortcut instead"
    CreateShortCut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
  ${EndIf}

  ; The newer registration of the identifier: the name and image Windows shows with a toast.
  WriteRegStr HKCU "${APP_ID_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${APP_ID_KEY}" "IconUri" "$INSTDIR\${NOTIFY_IMAGE}"
  ; A click in the notification centre reaches the program through its activator: COM starts
  ; the executable (with -Embedding) when no copy runs.
  WriteRegStr HKCU "${APP_ID_KEY}" "CustomActivator" "${ACTIVATOR_CLSID}"
  WriteRegStr HKCU "${ACTIVATOR_KEY}\LocalServer32" "" '"$INSTDIR\${EXE}"'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "-un.${PRODUCT}"
  SetShellVarContext current
  Call un.CloseRunningInstance
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\${LOADER}"
  Delete "$INSTDIR\${NOTIFY_IMAGE}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: files the user put there stay.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${APP_ID_KEY}"
  DeleteRegKey HKCU "${ACTIVATOR_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; The uninstaller's own page for the data question: kept unless the box is ticked, and always
; kept by a silent uninstall (which shows no page).
Function un.DataPageCreate
  !insertmacro MUI_HEADER_TEXT "Your data" "Choose whether your ${PRODUCT} data is removed too."
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 40u "Your sign-in, settings and cached pages stay on this computer, \
so that ${PRODUCT} starts where you left off when you install it again."
  Pop $0
  ${NSD_CreateCheckbox} 0 48u 100% 12u "&Remove my data too"
  Pop $RemoveDataBox
  ${If} $RemoveData == ${BST_CHECKED}
    ${NSD_Check} $RemoveDataBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function un.DataPageLeave
  ${NSD_GetState} $RemoveDataBox $RemoveData
FunctionEnd

Section "-un.Remove my data"
  ${If} $RemoveData == ${BST_CHECKED}
    SetShellVarContext current
    RMDir /r "$LOCALAPPDATA\${APP_ID}"
    RMDir /r "$APPDATA\${APP_ID}"
  ${EndIf}
SectionEnd
