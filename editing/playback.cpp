#include "editing/playback.h"

#include "engine/engine.h"

TesselTransport TesselPlayback::state() const
{
    return engine_ ? static_cast<TesselTransport>(engine_->transport.load()) : kStoppedCut;
}

bool TesselPlayback::isPlaying() const
{
    return engine_ && engine_->isPlaying();
}

bool TesselPlayback::playSong(int32_t order, int32_t row)
{
    return engine_ && engine_->playSong(order, row);
}

void TesselPlayback::playPattern(int32_t pattern, int32_t row)
{
    if (engine_)
        engine_->playPattern(pattern, row);
}

bool TesselPlayback::playRow(int32_t pattern, int32_t row)
{
    return engine_ && engine_->playRow(pattern, row);
}

void TesselPlayback::stop()
{
    if (engine_)
        engine_->stop();
}

int32_t TesselPlayback::playingOrder() const
{
    return engine_ ? engine_->getPlayingOrder() : -1;
}

// The order list, info and file pages.
int32_t TesselPlayback::currentOrder() const
{
    return engine_ ? engine_->currentOrder.load(std::memory_order_relaxed) : 0;
}

void TesselPlayback::setCurrentOrder(int32_t order)
{
    if (engine_)
        engine_->currentOrder.store(order, std::memory_order_relaxed);
}
