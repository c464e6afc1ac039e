4import { submitLogin } from "../src/login";

describe("login", () => {
  // [int->REQ-LOGIN-001]
  it("accepts the right password", async () => {
    expect(await submitLogin({ user: "ada", password: "secret" })).toBe(true);
  });
});
