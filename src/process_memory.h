#pragma once

namespace kilomark {

// Keeps memory a command frees for the next command instead of handing it back to the system at
// once. Commands run on worker threads, and the allocator's default is to give the freed top of a
// thread's heap back after every large list: the next list then faults every page in again, and each
// hand-back flushes the address translations of every core the program runs on. Called once, before
// any worker starts.
void keep_freed_memory_for_reuse();

}  // namespace kilomark
