3// [impl->REQ-A-1]
export class Session {
  // [impl->REQ-A-2]
  login(user) { return () => user; }
  static #secret = 1;
}
const handler = function named() {};
const arrow = async (x) => { /* [unit->REQ-A-3] */ };
