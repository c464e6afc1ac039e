6#!/bin/sh
# [impl->REQ-A-1]
login() {
  inner() { :; }
}
function other { echo "$(login)"; }
