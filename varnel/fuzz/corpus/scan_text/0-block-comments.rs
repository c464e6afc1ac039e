0/* [impl->REQ-A-1]
 * [unit->REQ-A-1] [unit->REQ-A-1] [bad->x]
 */ let s = "/* [impl->REQ-B-2] */"; // [int->REQ-C-3]
/*/ [doc->REQ-D-4] */
