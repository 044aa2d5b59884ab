; The Windows installer of Zentrix, made by scripts/package-windows with Debian's makensis:
;   makensis -DVERSION=1.0.0 -DCOMPANY=Brannic -DPRODUCT=VantorelSWUpdater -DFILES=folder
;            -DICON=zentrix.ico -DOUTFILE=setup.exe zentrix-setup.nsi
; It installs the files of the Windows zip (FILES holds them) for the current user, without
; administrator rights, into the user's programs folder, with a Start-menu shortcut and an entry
; among the user's installed programs; /S installs silently. The uninstaller removes everything
; the installer added, and nothing else.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zentrix"

Name "Zentrix"
OutFile "${OUTFILE}"
; FOLDERID_UserProgramFiles: where Windows puts programs installed for one user.
InstallDir "$LOCALAPPDATA\Programs\Zentrix"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Zentrix ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "GNU General Public License, version 3 or later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Zentrix.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Zentrix"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The files the installer adds to the folder; the uninstaller deletes exactly these.
!macro ZentrixFiles Macro
    !insertmacro ${Macro} "Zentrix.exe"
    !insertmacro ${Macro} "Zentrix.html"
    !insertmacro ${Macro} "README.md"
    !insertmacro ${Macro} "LICENSE.txt"
!macroend

!macro InstallFile Name
    File "${FILES}\${Name}"
!macroend

!macro RemoveFile Name
    Delete "$INSTDIR\${Name}"
!macroend

Section "Zentrix"
    SetOutPath "$INSTDIR"
    !insertmacro ZentrixFiles InstallFile
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortcut "$SMPROGRAMS\Zentrix.lnk" "$INSTDIR\Zentrix.exe" "" "$INSTDIR\Zentrix.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zentrix"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zentrix.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    !insertmacro ZentrixFiles RemoveFile
    Delete "$INSTDIR\Uninstall.exe"
    ; Only when empty: files the user put there stay. The user's programs folder goes too when
    ; nothing else is in it (the installer may have made it).
    RMDir "$INSTDIR"
    RMDir "$LOCALAPPDATA\Programs"
    Delete "$SMPROGRAMS\Zentrix.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
