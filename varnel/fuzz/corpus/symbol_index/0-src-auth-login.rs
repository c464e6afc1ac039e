0//! Password login and session handling.

use crate::audit::record_attempt;
use crate::hash::hash_password;

pub struct Credentials {
    pub user: String,
    pub password: String,
}

pub struct Session {
    pub user: String,
}

impl Session {
    /// Checks the password against the stored hash and opens a session.
    // [impl->REQ-LOGIN-001]
    pub fn login(credentials: &Credentials, stored_hash: &str) -> Option<Session> {
        record_attempt(&credentials.user); // [impl->REQ-AUDIT-001]
        if hash_password(&credentials.password) != stored_hash {
            return None;
        }
        Some(Session {
            user: credentials.user.clone(),
        })
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    // [unit->REQ-LOGIN-001]
    #[test]
    fn rejects_a_wrong_password() {
        let credentials = Credentials {
            user: "ada".into(),
            password: "wrong".into(),
        };
        assert!(Session::login(&credentials, "stored").is_none());
    }
}
