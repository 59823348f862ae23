"""The two shapes of a quiz, written with both languages side by side."""


def tf(topic, level, answer, en_q, en_d, tr_q, tr_d):
    """A true/false quiz: answer 1 = the statement is true (O), 2 = false (X)."""
    return dict(topic=topic, level=level, type=1, answer=answer,
                en=(en_q, en_d, []), tr=(tr_q, tr_d, []))


def mc(topic, level, answer, en_q, en_d, en_c, tr_q, tr_d, tr_c, ordered=False):
    """A four-choice quiz: answer 1-4, or 0 when the right choice is listed first. The right choice
    of a word set is moved to a drawn position unless the set is ordered (its choices read as a
    sequence, as L, LO, LOG, LOGI)."""
    return dict(topic=topic, level=level, type=2, answer=answer, ordered=ordered,
                en=(en_q, en_d, list(en_c)), tr=(tr_q, tr_d, list(tr_c)))


T, F = 1, 2
