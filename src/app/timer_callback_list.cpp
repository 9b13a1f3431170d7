/*
 * Keeps timed callback entries on a list and runs them from Tick, reading every due time from one
 * CTimer that the constructor makes and SetTimer can replace. Add stamps each new entry's due time
 * on that timer's current reading. Kill only marks entries; Tick both runs due entries and erases
 * finished or killed ones.
 */
#include "app/timer_callback_list.h"

#include <cstdint>

namespace tobikumoGameSDK3rd {

CTimerCallbackList::CTimerCallbackList() { Timer.attach(new CTimer); }

void CTimerCallbackList::Add(void* key, platform::DWORD delay, platform::DWORD interval, int repeatCount,
                             const KTL::counted_ptr<KTL::function_callback>& callback) {
    KTL::counted_ptr<CTimerEntry> entry;
    entry.attach(new CTimerEntry);
    entry->Key = key;
    // The sum wraps in unsigned 32-bit arithmetic: a reading of 4294967290 plus a delay of 10
    // gives a due time of 4.
    entry->DueTime = Timer->Get() + delay;
    entry->Interval = interval;
    entry->RepeatCount = repeatCount;
    entry->Callback = callback;
    Entries.push_back(entry);
}

void CTimerCallbackList::Kill(void* key) {
    for (auto& entry : Entries) {
        if (entry->Key == key) entry->Killed = true;
    }
}

void CTimerCallbackList::Tick() {
    const platform::DWORD now = Timer->Get();
    for (auto it = Entries.begin(); it != Entries.end();) {
        // A copy keeps the entry alive while its callback runs.
        KTL::counted_ptr<CTimerEntry> entry = *it;
        bool remove = entry->Killed;
        // The signed difference keeps working across the wrap: with now 4 and due 4294967290, now
        // - due is 10, so the entry is due. A killed entry leaves here at once and is erased below
        // without running.
        while (static_cast<std::int32_t>(now - entry->DueTime) >= 0) {
            if (remove) break;
            entry->Callback->run();
            if (entry->RepeatCount != 0) {
                if (--entry->RepeatCount == 0) {
                    remove = true;
                } else {
                    entry->DueTime += entry->Interval;
                }
            } else {
                entry->DueTime += entry->Interval;
            }
            if (!remove && entry->Interval == 0 && entry->RepeatCount <= 0) break;
        }
        if (remove) {
            it = Entries.erase(it);
        } else {
            ++it;
        }
    }
}

// Due times already stored were taken from the old timer's reading and are not restamped.
void CTimerCallbackList::SetTimer(const KTL::counted_ptr<CTimer>& timer) { Timer = timer; }

}  // namespace tobikumoGameSDK3rd
