"""Level 4 quizzes (hard: facts a curious adult may know, asked precisely).

Each quiz names its topic and level; make-quizzes orders them (topics take turns) after stage 152.
"""

from .forms import F, T, mc, tf  # noqa: F401

QUIZZES = [
]
