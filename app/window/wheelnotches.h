// Turns mouse-wheel movement into whole notches, so that the pane and the scroll bar move the
// text by the same step: one verse per notch.
#ifndef QRN_APP_WINDOW_WHEELNOTCHES_H
#define QRN_APP_WINDOW_WHEELNOTCHES_H

#include <QWheelEvent>

class TWheelNotches {
  public:
    // The notches the event completes: positive away from the user (up), negative toward.
    // Movement short of a notch (fine-grained wheels, touch pads) is kept for the next event.
    int take(const QWheelEvent* pEvent) {
        m_iRest += pEvent->angleDelta().y();
        const int iNotches = m_iRest / kNotch;
        m_iRest -= iNotches * kNotch;
        return iNotches;
    }

  private:
    static constexpr int kNotch = 120;  // angle units of one notch
    int m_iRest = 0;
};

#endif
