/*
 * Holds back ALSA's messages during a device probe. beginAlsaProbe clears the count and then
 * installs onAlsaMessage. While probing is set, each message only bumps heldCount, and the first
 * one is kept. endAlsaProbe prints one summary, clears probing and resets the count, after which
 * messages print at once. restoreAlsaMessages removes the handler.
 */
#include "host/audio/alsa_messages.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace host {

namespace {

std::mutex lock;
bool probing = false;
int heldCount = 0;
std::string firstHeld;

void onAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    // Formatting happens before the lock, so the lock only guards the counters; over-long texts
    // are cut to the buffers.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    char message[768];
    std::snprintf(message, sizeof message, "%s:%d:(%s) %s%s%s", file ? file : "?", line, function ? function : "?",
                  text, error ? ": " : "", error ? snd_strerror(error) : "");
    std::lock_guard<std::mutex> guard(lock);
    if (probing) {
        // The post-increment makes only the first held message fill firstHeld.
        if (heldCount++ == 0)
            firstHeld = message;
        return;
    }
    std::printf("HOST> ALSA: %s\n", message);
}

} // namespace

void beginAlsaProbe()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        probing = true;
        heldCount = 0;
        firstHeld.clear();
    }
    // The counters are reset before the handler goes in, so nothing from an earlier probe is
    // counted.
    snd_lib_error_set_handler(onAlsaMessage);
}

void endAlsaProbe()
{
    std::lock_guard<std::mutex> guard(lock);
    probing = false;
    if (heldCount > 0)
        std::printf("HOST> ALSA: %d message%s while the sound devices were looked for (devices that its "
                    "configuration names and this machine lacks); the first: %s\n",
                    heldCount, heldCount == 1 ? "" : "s", firstHeld.c_str());
    heldCount = 0;
    firstHeld.clear();
}

void restoreAlsaMessages()
{
    snd_lib_error_set_handler(nullptr);
}

} // namespace host
