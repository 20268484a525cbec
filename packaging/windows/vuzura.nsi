; The Windows installer of VE-Vuzura, built on Linux with makensis (scripts/windows/installer.sh):
;   makensis -DVERSION=1.0.0 -DBIN=<program folder> -DOUT=<setup.exe> vuzura.nsi
; BIN is the Windows build's program folder (build-win/bin) with the manual VEVuzura.pdf in it;
; TYPES a file that defines the macro ForEachProjectType (one line per project extension).
; Installs for all users under "Program Files"; the settings live in each user's application-data
; folder, which the uninstaller leaves alone.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef BIN
  !error "BIN is not defined"
!endif
!ifndef TYPES
  !error "TYPES is not defined"
!endif
!ifndef OUT
  !define OUT "VE-Vuzura-Setup-${VERSION}.exe"
!endif

!define APP "VE-Vuzura"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define PROG_ID "VEVuzura.Project"

Name "${APP} ${VERSION}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "Software\${APP}" "InstallDir"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "FileDescription" "${APP} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "VE-Vuzura developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; One project extension: the file type, its description and the program that opens it.
!macro Associate EXT DESCRIPTION
  WriteRegStr HKLM "Software\Classes\${EXT}" "" "${PROG_ID}${EXT}"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}${EXT}" "" "${DESCRIPTION}"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}${EXT}\DefaultIcon" "" "$INSTDIR\vuzura.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}${EXT}\shell\open\command" "" '"$INSTDIR\vuzura.exe" "%1"'
!macroend
; Removes the association only while it is still ours.
!macro Dissociate EXT DESCRIPTION
  ReadRegStr $0 HKLM "Software\Classes\${EXT}" ""
  StrCmp $0 "${PROG_ID}${EXT}" 0 +2
    DeleteRegKey HKLM "Software\Classes\${EXT}"
  DeleteRegKey HKLM "Software\Classes\${PROG_ID}${EXT}"
!macroend

; ForEachProjectType: made from the device type table by installer.sh.
!include "${TYPES}"

Section "Install"
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${BIN}/vuzura.exe"
  File "${BIN}/vuzura-cli.exe"
  File "${BIN}/Qt6Core.dll"
  File "${BIN}/Qt6Gui.dll"
  File "${BIN}/Qt6Widgets.dll"
  File "${BIN}/Qt6PrintSupport.dll"
  File "${BIN}/libstdc++-6.dll"
  File "${BIN}/libgcc_s_seh-1.dll"
  File "${BIN}/libwinpthread-1.dll"
  File "${BIN}/VEVuzura.pdf"
  SetOutPath "$INSTDIR\platforms"
  File "${BIN}/platforms/qwindows.dll"
  File "${BIN}/platforms/qoffscreen.dll"
  SetOutPath "$INSTDIR\styles"
  File "${BIN}/styles/qwindowsvistastyle.dll"
  SetOutPath "$INSTDIR"

  CreateDirectory "$SMPROGRAMS\${APP}"
  CreateShortcut "$SMPROGRAMS\${APP}\${APP}.lnk" "$INSTDIR\vuzura.exe"
  CreateShortcut "$SMPROGRAMS\${APP}\${APP} Manual.lnk" "$INSTDIR\VEVuzura.pdf"
  CreateShortcut "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk" "$INSTDIR\Uninstall.exe"

  ; The project files of every device type open in the program.
  !insertmacro ForEachProjectType Associate
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "Software\${APP}" "InstallDir" "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "VE-Vuzura developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vuzura.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$INSTDIR\vuzura.exe"
  Delete "$INSTDIR\vuzura-cli.exe"
  Delete "$INSTDIR\Qt6Core.dll"
  Delete "$INSTDIR\Qt6Gui.dll"
  Delete "$INSTDIR\Qt6Widgets.dll"
  Delete "$INSTDIR\Qt6PrintSupport.dll"
  Delete "$INSTDIR\libstdc++-6.dll"
  Delete "$INSTDIR\libgcc_s_seh-1.dll"
  Delete "$INSTDIR\libwinpthread-1.dll"
  Delete "$INSTDIR\VEVuzura.pdf"
  Delete "$INSTDIR\platforms\qwindows.dll"
  Delete "$INSTDIR\platforms\qoffscreen.dll"
  Delete "$INSTDIR\styles\qwindowsvistastyle.dll"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR\platforms"
  RMDir "$INSTDIR\styles"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
  Delete "$SMPROGRAMS\${APP}\${APP} Manual.lnk"
  Delete "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk"
  RMDir "$SMPROGRAMS\${APP}"

  !insertmacro ForEachProjectType Dissociate
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey HKLM "Software\${APP}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
