7# [impl->REQ-A-1]
function Get-Login {
  param([string]$User)
  <# [doc->REQ-A-2] #>
  class Session { [void] Open() { } }
  filter Only { $_ }
}
