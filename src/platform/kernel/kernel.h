#pragma once

// The kernel calls the SDK makes: threads, events and waits, critical
// sections, sleeping, the time counters and local memory blocks.
#include "platform/kernel/clock.h"
#include "platform/kernel/event.h"
#include "platform/kernel/kernel_critical_section.h"
#include "platform/kernel/kernel_time.h"
#include "platform/kernel/kernel_wait.h"
#include "platform/kernel/local_memory.h"
#include "platform/kernel/thread.h"
