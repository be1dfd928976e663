#pragma once
// What both book programs do first: their memory stays theirs and their files the user's.
namespace platform {

// No core file (it would hold every record and key in the clear), no other process of
// the user reading the memory (ptrace, /proc/PID/mem), every block the C library's
// allocator frees zeroed (a freed block keeps its bytes otherwise: the texts of records
// the toolkit drew or edited would outlive the lock), and umask 077, so that every file
// the program or its toolkit creates is readable by the user alone.
void ProtectProcess();

}  // namespace platform
