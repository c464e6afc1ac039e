1import unittest

from session import logout


class LogoutTest(unittest.TestCase):
    # [unit->REQ-LOGOUT-001]
    def test_logout_clears_the_session(self):
        session = {"user": "ada"}
        logout(session)
        self.assertEqual(session, {})
