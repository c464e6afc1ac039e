4export interface LoginRequest {
  user: string;
  password: string;
}

// [impl->REQ-LOGIN-001]
export async function submitLogin(request: LoginRequest): Promise<boolean> {
  const response = await fetch("/api/login", {
    method: "POST",
    body: JSON.stringify(request),
  });
  return response.ok;
}
