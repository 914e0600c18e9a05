#pragma once
// The memory the station could still take on this machine.

// The smallest of: the memory the system reports available, what the
// control group's limit leaves, and what the address-space limit leaves;
// negative when none of them can be read.
long long available_memory_bytes();
