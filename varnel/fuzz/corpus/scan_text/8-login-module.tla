8---- MODULE login ----
\* [impl->REQ-LOGIN-001]
(* [doc->REQ-A-1] *)
Init == x = 0
====
