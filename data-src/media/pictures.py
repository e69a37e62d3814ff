"""Procedural pictures: landscapes for the picture backgrounds' own pictures
and sample media (a photo-like JPEG, a PNG with alpha, a GIF, a BMP).

Everything is drawn here from numbers; nothing is downloaded.
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter


def _grid(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return x / w, y / h


def _lerp(c1, c2, t):
    t = np.clip(t, 0, 1)[..., None]
    return np.asarray(c1, np.float32) * (1 - t) + np.asarray(c2, np.float32) * t


def _noise(w, h, scale, seed):
    """Smooth value noise in 0..1."""
    rng = np.random.default_rng(seed)
    gw, gh = int(w / scale) + 2, int(h / scale) + 2
    small = Image.fromarray((rng.random((gh, gw)) * 255).astype(np.uint8))
    big = small.resize((int(gw * scale), int(gh * scale)), Image.BICUBIC)
    return np.asarray(big, np.float32)[:h, :w] / 255.0


def _ridge(x, base, amp, freq, phase, seed):
    rng = np.random.default_rng(seed)
    y = base + amp * np.sin(2 * math.pi * freq * x + phase)
    for k in range(2, 5):
        y += amp / k * np.sin(2 * math.pi * freq * k * x + rng.random() * 6.28)
    return y


def _layer(img, x, y, ridge, color, shade=0.0, noise=None):
    mask = y > ridge
    col = np.asarray(color, np.float32)
    if noise is not None:
        col = col[None, None, :] * (1 - shade + shade * noise[..., None])
    img[mask] = (col if col.ndim == 1 else col[mask])
    return img


def _sun(img, x, y, cx, cy, r, color, glow):
    d = np.sqrt(((x - cx) * img.shape[1] / img.shape[0]) ** 2 + (y - cy) ** 2)
    g = np.clip(1 - d / glow, 0, 1) ** 2
    img[:] = img * (1 - g[..., None] * 0.6) + np.asarray(color, np.float32) * g[..., None] * 0.6
    img[d < r] = color
    return img


def hills(w=400, h=300, seed=1):
    x, y = _grid(w, h)
    img = _lerp((90, 160, 235), (205, 232, 250), y / 0.6)
    img = _sun(img, x, y, 0.78, 0.2, 0.07, (255, 250, 220), 0.45)
    n = _noise(w, h, 24, seed)
    img = _layer(img, x, y, _ridge(x[0], 0.52, 0.05, 1.2, 0.5, seed)[None, :], (120, 170, 120), 0.25, n)
    img = _layer(img, x, y, _ridge(x[0], 0.64, 0.06, 0.8, 2.0, seed + 1)[None, :], (80, 150, 70), 0.3, n)
    img = _layer(img, x, y, _ridge(x[0], 0.78, 0.05, 0.6, 4.0, seed + 2)[None, :], (55, 120, 45), 0.35, n)
    return Image.fromarray(img.astype(np.uint8)).filter(ImageFilter.SMOOTH)


def sunset_sea(w=400, h=300, seed=2):
    x, y = _grid(w, h)
    sky = _lerp((60, 40, 110), (255, 150, 80), y / 0.62)
    img = _sun(sky, x, y, 0.5, 0.55, 0.09, (255, 225, 150), 0.5)
    sea_mask = y > 0.62
    n = _noise(w, h, 6, seed)
    waves = 0.5 + 0.5 * np.sin(y * 180 + n * 6)
    sea = _lerp((40, 50, 110), (200, 110, 80), 1 - (y - 0.62) / 0.38)
    glit = np.exp(-((x - 0.5) / np.maximum(0.04, 0.04 + 0.25 * (y - 0.62))) ** 2) * waves
    sea = sea + glit[..., None] * np.asarray((255, 190, 120)) * 0.6
    img[sea_mask] = np.clip(sea[sea_mask], 0, 255)
    return Image.fromarray(img.astype(np.uint8)).filter(ImageFilter.SMOOTH)


def winter(w=400, h=300, seed=3):
    x, y = _grid(w, h)
    img = _lerp((70, 110, 180), (190, 215, 240), y / 0.7)
    n = _noise(w, h, 10, seed)
    peaks = 0.35 + 0.25 * np.abs(((x[0] * 3.2 + 0.3) % 2) - 1) + 0.05 * np.sin(x[0] * 37)
    img = _layer(img, x, y, peaks[None, :], (235, 240, 250), 0.25, n)
    rock = (y > peaks[None, :] + 0.08) & (n > 0.55)
    img[rock] = img[rock] * 0.9
    ground = _ridge(x[0], 0.8, 0.03, 0.7, 1.0, seed)[None, :]
    img = _layer(img, x, y, ground, (250, 252, 255), 0.08, n)
    return Image.fromarray(img.astype(np.uint8)).filter(ImageFilter.SMOOTH)


def lavender(w=400, h=300, seed=4):
    x, y = _grid(w, h)
    img = _lerp((120, 170, 230), (250, 220, 200), y / 0.45)
    img = _sun(img, x, y, 0.25, 0.3, 0.06, (255, 240, 200), 0.35)
    field = y > 0.45
    depth = np.clip((y - 0.45) / 0.55, 0, 1)
    rows = 0.5 + 0.5 * np.cos((x - 0.5) / (0.02 + depth * 0.5) * 40 * (0.3 + depth))
    col = _lerp((150, 120, 190), (110, 60, 160), rows) * (0.7 + 0.3 * depth[..., None])
    green = _lerp((90, 120, 70), (60, 90, 50), depth)
    col = col * rows[..., None] + green * (1 - rows[..., None])
    img[field] = col[field]
    return Image.fromarray(img.astype(np.uint8)).filter(ImageFilter.SMOOTH)


def dunes(w=400, h=300, seed=5):
    x, y = _grid(w, h)
    img = _lerp((80, 150, 220), (240, 220, 190), y / 0.5)
    n = _noise(w, h, 30, seed)
    for i, (base, col) in enumerate([(0.5, (225, 170, 105)), (0.62, (210, 145, 80)), (0.78, (190, 120, 60))]):
        r = _ridge(x[0], base, 0.07, 0.7 + 0.3 * i, i * 1.7, seed + i)[None, :]
        shade = 0.85 + 0.15 * np.clip((y - r) * 8, 0, 1)
        layer = np.asarray(col, np.float32)[None, None, :] * shade[..., None] * (0.92 + 0.08 * n[..., None])
        m = y > r
        img[m] = layer[m]
    return Image.fromarray(img.astype(np.uint8)).filter(ImageFilter.SMOOTH)


def badge(size=160):
    """A round badge with a star on a transparent ground (PNG with alpha)."""
    s = size * 4
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((8, 8, s - 8, s - 8), fill=(255, 255, 255, 230))
    d.ellipse((28, 28, s - 28, s - 28), fill=(232, 65, 80, 255))
    pts = []
    for i in range(10):
        a = math.pi * i / 5 - math.pi / 2
        r = s * (0.36 if i % 2 == 0 else 0.15)
        pts.append((s / 2 + r * math.cos(a), s / 2 + r * math.sin(a)))
    d.polygon(pts, fill=(255, 214, 70, 255))
    glow = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse((0, 0, s, s), fill=(255, 200, 80, 110))
    glow = glow.filter(ImageFilter.GaussianBlur(s / 40))
    return Image.alpha_composite(glow, img).resize((size, size), Image.LANCZOS)


def stripes_gif(w=200, h=120):
    """Candy stripes with a few dots, in a small palette (GIF)."""
    img = Image.new("RGB", (w, h), (255, 244, 214))
    d = ImageDraw.Draw(img)
    colours = [(240, 90, 90), (90, 180, 220), (250, 200, 60)]
    for i in range(-h, w, 24):
        d.polygon([(i, 0), (i + 12, 0), (i + 12 + h, h), (i + h, h)], fill=colours[(i // 24) % 3])
    for k in range(12):
        cx, cy = (k * 53) % w, (k * 37) % h
        d.ellipse((cx - 6, cy - 6, cx + 6, cy + 6), fill=(255, 255, 255))
    return img.convert("P", palette=Image.ADAPTIVE, colors=16)


def sticker_bmp(w=160, h=100):
    """A rounded label with a gradient and a border (24-bit BMP)."""
    x, y = _grid(w, h)
    img = Image.fromarray(_lerp((40, 170, 120), (20, 90, 160), x * 0.7 + y * 0.3).astype(np.uint8))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((6, 6, w - 7, h - 7), radius=18, outline=(255, 255, 255), width=4)
    for i in range(3):
        d.ellipse((24 + i * 40, h / 2 - 12, 48 + i * 40, h / 2 + 12), fill=(255, 255, 255))
    return img
