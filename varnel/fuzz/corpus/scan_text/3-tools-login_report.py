3"""Summarise login attempts from the audit log."""

import json


class LoginReport:
    """Counts successful and failed logins per user."""

    def __init__(self):
        self.attempts = {}

    # [impl->REQ-LOGIN-001]
    @staticmethod
    def parse(line):
        record = json.loads(line)
        return record["user"], record["ok"]

    def add(self, line):
        user, ok = self.parse(line)  # [impl->REQ-AUDIT-001]
        self.attempts.setdefault(user, []).append(ok)
