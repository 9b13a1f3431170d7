#pragma once

// The kernel calls the SDK makes: threads, events and waits, critical
// sections, sleeping and the time counters.
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/kernel_critical_section.h"
#include "platform/kernel_time.h"
#include "platform/kernel_wait.h"
#include "platform/thread.h"
