5import React from "react";
interface Props { name: string }
// [impl->REQ-A-1]
export function Greeting({ name }: Props) {
  return <div className="x">{name}<T,>{(a: T) => a}</T></div>;
}
enum Mode { A, B }
namespace Outer.Inner { export type T = Mode; }
