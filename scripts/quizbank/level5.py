"""Level 5 quizzes (the hardest: specific, well-documented facts few players know).

Each quiz names its topic and level; make-quizzes orders them (topics take turns) after stage 152.
"""

from .forms import F, T, mc, tf  # noqa: F401

QUIZZES = [
]
