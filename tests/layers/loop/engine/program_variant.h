/*
 * Declares a scoped enumeration with two kinds of program, Vartelo and Quimbel.
 */
#pragma once
enum class ProgramKind { Vartelo, Quimbel };
