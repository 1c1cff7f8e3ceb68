; SPDX-FileCopyrightText: 2026 The Zorvin developers
; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Zorvin, built by tools/windows/build.sh with Debian's makensis:
;   makensis -DARCH=win32|win64 -DVERSION=3.6.0 -DSOURCE=<the deployed folder> -DOUTFILE=<setup.exe> zorvin.nsi
; It installs the folder under Program Files, creates Documents\Zorvin as the working folder of the
; shortcuts (the program keeps ./info.db in its working folder, and Program Files is not writable),
; puts a shortcut in the Start menu and on the desktop, and an uninstaller that removes what was
; installed and never the user's records.
Unicode true
!if "${ARCH}" == "win64"
  Target amd64-unicode
  InstallDir "$PROGRAMFILES64\Zorvin"
!else
  Target x86-unicode
  InstallDir "$PROGRAMFILES\Zorvin"
!endif
Name "Zorvin ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvin"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Zorvin"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; The shortcuts start in the working folder: CreateShortcut takes the current output path.
  CreateDirectory "$DOCUMENTS\Zorvin"
  SetOutPath "$DOCUMENTS\Zorvin"
  CreateDirectory "$SMPROGRAMS\Zorvin"
  CreateShortcut "$SMPROGRAMS\Zorvin\Zorvin.lnk" "$INSTDIR\Zorvin.exe"
  CreateShortcut "$SMPROGRAMS\Zorvin\Uninstall Zorvin.lnk" "$INSTDIR\Uninstall.exe"
  CreateShortcut "$DESKTOP\Zorvin.lnk" "$INSTDIR\Zorvin.exe"
!if "${ARCH}" == "win64"
  SetRegView 64
!endif
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zorvin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Zorvin developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zorvin.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$DESKTOP\Zorvin.lnk"
  Delete "$SMPROGRAMS\Zorvin\Zorvin.lnk"
  Delete "$SMPROGRAMS\Zorvin\Uninstall Zorvin.lnk"
  RMDir "$SMPROGRAMS\Zorvin"
  ; What the installer put in the program folder, and nothing else: the folder goes only when empty.
  ; Documents\Zorvin, with the user's info.db, stays.
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\sqldrivers"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\licences"
  RMDir /r "$INSTDIR\translations"
  RMDir "$INSTDIR"
!if "${ARCH}" == "win64"
  SetRegView 64
!endif
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
