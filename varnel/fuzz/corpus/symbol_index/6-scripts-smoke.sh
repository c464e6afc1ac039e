6#!/usr/bin/env bash
# Smoke test against a running server.
set -euo pipefail

base_url="${BASE_URL:-http://localhost:8080}"

login() {
  # [int->REQ-LOGIN-001]
  curl --fail --silent -X POST "$base_url/api/login" \
    -d '{"user":"ada","password":"secret"}'
}

login
